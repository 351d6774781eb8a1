/*
 * Feeds scene files, overrides and a build table to the engine and checks what it accepts, what it
 * reports and which scene is left running. Most tests write JSON to a temporary file, load it with
 * loadSceneFileNow, then read the log or the objects created. A rejected file must return false,
 * log the file name and the place, and leave the scene loaded before it untouched. Where messages
 * are checked, the log is cleared before the load, since Log::contains would also find older
 * entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace bf::test {

using DataFiles = EngineFixture;

namespace {
// The directory is created on the first call and shared by the later ones, so files are told apart
// by name alone. A name may be used again once the earlier file has been loaded, as the range test
// does with range.json.
std::string writeTemp(const std::string& name, const std::string& text) {
    static const testing::TempDir dir("datafiles");
    return testing::writeFile(dir, name, text).string();
}
}  // namespace

// The cases run one after another on the same engine, on top of scene 1, whose name is "Second"
// and which holds an object "S". A bad file that replaced the scene would be caught right after
// its own load.
TEST_F(DataFiles, BadFilesGiveAnErrorNamingFileAndPlaceAndKeepTheCurrentScene) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(1)));
    struct Case {
        const char* what;
        std::string file;
        // A fragment of the message, not the whole text.
        const char* expected;
    } cases[] = {
        {"missing", "/nonexistent/scene.json", "file not found"},
        {"malformed", writeTemp("malformed.json", "{ \"objects\": [ {\"name\": "), "malformed JSON"},
        {"unknown component", writeTemp("unknown.json", R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})"),
         "objects[0].components[0]: unknown component \"Nope\""},
        {"unknown setting", writeTemp("setting.json", R"({"objects":[{"name":"X","components":[{"type":"Recorder","sped":1}]}]})"),
         "Recorder has no setting \"sped\""},
        {"bad value", engine->sceneFile(5), "objects[0].components[0].speed: expected a number"},
        {"dangling reference", writeTemp("ref.json", R"({"objects":[{"name":"X","components":[{"type":"Recorder","target":"Y/Z"}]}]})"),
         "objects[0].components[0].target: reference \"Y/Z\" does not resolve"},
        {"unknown template", writeTemp("tpl.json", R"({"objects":[{"template":"Ghost"}]})"), "template \"Ghost\""},
        {"unknown layer", writeTemp("layer.json", R"({"objects":[{"name":"X","layer":"Nowhere"}]})"), "unknown layer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message from an earlier case could satisfy the checks below.
        Log::clearEntries();
        EXPECT_FALSE(engine->loadSceneFileNow(c.file));
        EXPECT_TRUE(Log::contains(c.expected)) << "no message containing: " << c.expected;
        // Cuts the path after its last slash: "/nonexistent/scene.json" gives "scene.json". With
        // no slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole string.
        EXPECT_TRUE(Log::contains(c.file.substr(c.file.rfind('/') + 1)));
        EXPECT_EQ(engine->activeSceneName(), "Second");
        // The scene name alone could survive while its objects were lost, so an object is looked
        // up too.
        EXPECT_NE(engine->find("S"), nullptr);
    }
    frames(2);  // the discarded objects never come to life
}

// Inputs that are easy to give by hand and used to crash or abort: each is a bad file with its place.
TEST_F(DataFiles, OutOfRangeNumbersWrongTypesAndDeepNestingAreBadFiles) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(1)));
    // Nests the given number of objects named N around one Leaf: deep(2) gives N, N, Leaf, so the
    // tree is one object deeper than the argument. Every level adds two brackets, one for the
    // object and one for its children list.
    auto deep = [](int levels) {
        std::string text = R"({"objects":[)";
        for (int i = 0; i < levels; ++i) text += R"({"name":"N","children":[)";
        text += R"({"name":"Leaf"})";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text + "]}";
    };
    // The numbers sit just past a limit or far beyond it. 2147483648 is one more than the largest
    // int, and 4294967296 is 2 to the power 32, which would turn into layer 0 if cut to 32 bits.
    // In the scale vector 3e38 still fits a float, so the error must point at index 2. Nesting has
    // two limits, one for brackets in the text and one for child objects; about 200 brackets stay
    // below the first, so that case reaches the second.
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        // 1e39 is a valid double but beyond a float: it would become +inf.
        {"position beyond a float", R"({"objects":[{"name":"X","position":[1e39,0,0]}]})",
         "objects[0].position[0]: number out of range: 1e+39"},
        {"scale beyond a float", R"({"objects":[{"name":"X","scale":-1e39}]})", "objects[0].scale: number out of range"},
        {"scale vector", R"({"objects":[{"name":"X","scale":[1,3e38,1e300]}]})", "objects[0].scale[2]: number out of range"},
        {"rotation", R"({"objects":[{"name":"X","rotation":[0,1e40,0]}]})", "objects[0].rotation[1]: number out of range"},
        {"zero quaternion", R"({"objects":[{"name":"X","rotation":[0,0,0,0]}]})", "objects[0].rotation: a rotation quaternion must not be zero"},
        {"float setting", R"({"objects":[{"name":"X","components":[{"type":"Recorder","speed":1e39}]}]})",
         "objects[0].components[0].speed: number out of range"},
        {"vector setting", R"({"objects":[{"name":"X","components":[{"type":"Recorder","offset":[0,-1e39,0]}]}]})",
         "components[0].offset[1]: number out of range"},
        {"int setting beyond int", R"({"objects":[{"name":"X","components":[{"type":"Recorder","number":2147483648}]}]})",
         "components[0].number: integer out of range: 2147483648"},
        {"int setting beyond 64 bits", R"({"objects":[{"name":"X","components":[{"type":"Recorder","number":18446744073709551615}]}]})",
         "components[0].number: integer out of range"},
        {"int setting as a huge float", R"({"objects":[{"name":"X","components":[{"type":"Recorder","number":1e300}]}]})",
         "components[0].number: integer out of range"},
        {"int list", R"({"objects":[{"name":"X","components":[{"type":"Recorder","list":[1,-2147483649]}]}]})",
         "components[0].list[1]: integer out of range"},
        {"layer beyond 32 bits", R"({"objects":[{"name":"X","layer":4294967296}]})", "layer must be a layer name or a number"},
        {"number beyond a double", R"({"objects":[{"name":"X",
  "position":[1e999,0,0]}]})", "number out of range at line 2, column 15: 1e999"},
        {"scene name not a string", R"({"name":5,"objects":[]})", "name: the scene's name must be a string"},
        {"object name not a string", R"({"objects":[{"name":["X"]}]})", "objects[0]: an object needs a \"name\""},
        // The 1001st bracket opens the 500th nested object: 12 + 499 * 24 bytes in.
        {"children far too deep", deep(30000), "nested deeper than 1000 levels at line 1, column 11989"},
        {"children deeper than the limit", deep(SceneReader::kMaxObjectDepth), "children nested deeper than 100 levels"},
        {"arrays too deep", R"({"objects":[{"name":"X","comment":)" + std::string(3000, '[') + std::string(3000, ']') + "}]}",
         "nested deeper than 1000 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file name, so each must be loaded before the next is written.
        std::string file = writeTemp("range.json", c.text);
        Log::clearEntries();
        EXPECT_FALSE(engine->loadSceneFileNow(file));
        EXPECT_TRUE(Log::contains(c.expected)) << "no message containing: " << c.expected;
        EXPECT_TRUE(Log::contains("range.json"));
        EXPECT_EQ(engine->activeSceneName(), "Second");
    }
    // Just inside the limits loads.
    std::string file = writeTemp("inside.json", deep(SceneReader::kMaxObjectDepth - 1));
    // One level fewer makes Leaf the 100th object in the chain, the deepest that is accepted.
    EXPECT_TRUE(engine->loadSceneFileNow(file));
    // 3.4e38 is just below the largest float, about 3.4028e38, and -2147483648 is the smallest
    // int.
    file = writeTemp("inside.json", R"({"objects":[{"name":"X","position":[3.4e38,0,0],"components":[{"type":"Recorder","number":-2147483648}]}]})");
    ASSERT_TRUE(engine->loadSceneFileNow(file));
    // 2147483648 does not fit an int, so the literal has a wider signed type and number is widened
    // for the comparison.
    EXPECT_EQ(engine->find("X")->getComponent<Recorder>()->number, -2147483648);
}

// Dumps a filled Recorder, uses the dumped settings unchanged as a component in a scene file,
// loads that file and dumps again. This holds only while the dump and the scene reader share one
// format for settings.
TEST_F(DataFiles, EverySettingRoundTripsThroughTheDump) {
    engine->loadEmptyScene();
    GameObject* other = engine->createObject("Other");
    auto* r = engine->createObject("Holder")->addComponent<Recorder>();
    // The values are picked to show losses: a quote that needs escaping, a negative number, a
    // fraction with no exact binary form, and a list that is not sorted.
    r->label = "x\"y";
    r->number = -7;
    r->speed = 0.1f;
    r->flag = true;
    r->list = {3, 1, 2};
    r->offset = {1.5f, -2, 3};
    r->target = Handle<GameObject>(other);
    // One reference leads to another object and one back to the component itself, so the file
    // written below needs both objects under their old names.
    r->peer = Handle<Recorder>(r);
    // Recorder acts on these two flags: set to true, they would switch Holder off or spawn a copy
    // after the reload.
    r->deactivateSelfOnEnable = false;
    r->spawnCopyOnStart = false;

    nlohmann::json dump = engine->dumpState();
    nlohmann::json settings;
    for (const auto& o : dump["objects"])
        if (o["path"] == "Holder") settings = o["components"][0]["settings"];
    // Still null if no object with the path "Holder" was in the dump.
    ASSERT_FALSE(settings.is_null());

    // A component in a scene file is its settings plus a "type" key, which is added here.
    nlohmann::json comp = settings;
    comp["type"] = "Recorder";
    // nlohmann turns a brace list of pairs that start with a string into an object and other lists
    // into arrays, so "objects" becomes an array holding Other and Holder.
    nlohmann::json doc = {{"name", "Round"},
                          {"objects", {{{"name", "Other"}}, {{"name", "Holder"}, {"components", {comp}}}}}};
    std::string file = writeTemp("round.json", doc.dump());
    ASSERT_TRUE(engine->loadSceneFileNow(file));
    auto* back = engine->find("Holder")->getComponent<Recorder>();
    EXPECT_EQ(back->label, "x\"y");
    EXPECT_EQ(back->number, -7);
    EXPECT_FLOAT_EQ(back->speed, 0.1f);
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->list, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(back->offset, Vector3(1.5f, -2, 3));
    // Compared with the Other of the newly loaded scene; the pointer from before the load must not
    // be used any more.
    EXPECT_EQ(back->target.get(), engine->find("Other"));
    EXPECT_EQ(back->peer.get(), back);
    nlohmann::json again, dumpAgain = engine->dumpState();
    for (const auto& o : dumpAgain["objects"])
        if (o["path"] == "Holder") again = o["components"][0]["settings"];
    // Also covers dumped settings that have no check of their own above.
    EXPECT_EQ(again, settings);
}

// An override names an object, a component type, a setting and a value. Those added with
// addOverride wait for the next scene load, while applyOverride changes the running scene and
// reports failure through err.
TEST_F(DataFiles, OverridesApplyToEveryLoadedSceneBeforeCreation) {
    engine->addOverride({"", "Recorder", "label", "Z"});
    engine->addOverride({"A", "Recorder", "number", 42});
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(0)));
    // The first journal line already carries the new label, so the value was in place before awake
    // ran.
    EXPECT_EQ(journal().front(), "Z:awake");
    EXPECT_EQ(engine->find("A")->getComponent<Recorder>()->number, 42);
    std::string err;
    EXPECT_FALSE(engine->applyOverride({"", "Recorder", "nothing", 1}, &err));
    EXPECT_NE(err.find("no setting \"nothing\""), std::string::npos);
    EXPECT_FALSE(engine->applyOverride({"", "Recorder", "number", "text"}, &err));
    EXPECT_NE(err.find("expected an integer"), std::string::npos);
    // A reference is given as the object's name and resolved to the object in the running scene.
    EXPECT_TRUE(engine->applyOverride({"A", "Recorder", "target", "Keeper"}, &err)) << err;
    EXPECT_EQ(engine->find("A")->getComponent<Recorder>()->target.get(), engine->find("Keeper"));
}

}  // namespace bf::test

namespace bf::test {

// Row 1 has no name in the table and takes "Hub" from its file, so row 3, which asks for "Hub"
// again, is refused and four scenes remain. Row 2 has a name in neither place and falls back to
// the file stem, "plain".
TEST_F(DataFiles, ASceneHasOneNameForTheTableAndItsFileSoItReloadsByName) {
    auto dir = std::filesystem::temp_directory_path() / "bf_build_names";
    // The path is fixed, and a failed ASSERT skips the removal at the end, so leftovers of an
    // earlier run are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // engine reads it.
    auto put = [&](const std::string& file, const std::string& text) { std::ofstream(dir / "scenes" / file) << text; };
    put("build.json", R"({"scenes": [
        {"index": 0, "name": "Arena", "file": "arena_v2.json"},
        {"index": 1, "file": "hub.json"},
        {"index": 2, "file": "plain.json"},
        {"index": 3, "name": "Hub", "file": "plain.json"},
        {"index": 4, "name": "Bridge", "file": "bridge.json"}]})");
    put("arena_v2.json", R"({"name": "Arena v2", "objects": [{"name": "A"}]})");
    put("hub.json", R"({"name": "Hub", "objects": [{"name": "H"}]})");
    put("plain.json", R"({"objects": [{"name": "P"}]})");
    put("bridge.json", R"({"name": "Bridge", "objects": [{"name": "B"}]})");

    Log::setEcho(false);
    Log::clearEntries();
    // Destroys the old engine first. Assignment alone would construct the new one while the old
    // was still alive.
    engine.reset();
    EngineConfig cfg;
    cfg.assetsDir = dir.string();
    engine = std::make_unique<Engine>(cfg);
    Log::setEcho(true);
    // Reading the table reports the name the file disagrees on and the name used twice.
    EXPECT_TRUE(Log::contains("scenes[0]: the table names the scene \"Arena\" but arena_v2.json names it \"Arena v2\""));
    EXPECT_TRUE(Log::contains("scenes[3]: build index 3 or name \"Hub\" is already in the table"));

    struct Case {
        int index;
        const char* name;  // the scene's one name: the table's, else its file's, else the file stem
    } cases[] = {{0, "Arena"}, {1, "Hub"}, {2, "plain"}, {4, "Bridge"}};
    // Stops here if the table has the wrong size, before any scene is loaded by index.
    ASSERT_EQ(engine->buildScenes().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine->loadScene(c.index));
        // loadScene is checked after a frame has run, unlike loadSceneFileNow, which is checked at
        // once.
        frames(1);
        EXPECT_EQ(engine->activeSceneIndex(), c.index);
        EXPECT_EQ(engine->activeSceneName(), c.name);
        // The restart of Glass Bridge: reload the active scene by its name.
        const int loads = engine->sceneLoadCount();
        // Works only if the active name is the one the table knows: for index 0, "Arena v2" from
        // the file would not be found.
        ASSERT_TRUE(engine->loadScene(engine->activeSceneName()));
        frames(1);
        // Index and name look the same whether or not the scene was loaded again, so the counter
        // is what proves the reload.
        EXPECT_EQ(engine->sceneLoadCount(), loads + 1);
        EXPECT_EQ(engine->activeSceneIndex(), c.index);
        EXPECT_EQ(engine->activeSceneName(), c.name);
        // Loading the same file directly knows it as the table's scene too.
        ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(c.index)));
        // For arena_v2.json the table's "Arena" must win over the name written in the file.
        EXPECT_EQ(engine->activeSceneName(), c.name);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace bf::test
