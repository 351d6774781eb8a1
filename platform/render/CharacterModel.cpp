/*
 * Builds a character out of scaled primitives and appends them as render items for one pose and
 * moment. setSkin turns a row of the skin table into materials, poseAngles turns a pose and phase
 * into joint angles, and appendItems chains matrices from the root through hips, shoulders and
 * head to place each part. The items hold plain pointers to materials in the model's Parts block,
 * so that block must keep its address while items are in use. For this reason a skin change or
 * copy assignment writes into the existing block, and the block sits behind a pointer that moves
 * with the model.
 */
#include "platform/render/CharacterModel.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace bf {

namespace {

enum class Accessory { Cap, CatEars, Visor, BunnyEars, Crown, Beanie, Horns, Antenna };

struct Skin {
    const char* name;
    Color body;
    Color belly;
    Color limbs;
    Color shoes;
    Color accent;
    Color accent2;
    Accessory accessory;
};

// The row index is the skin number, so inserting or reordering rows changes the look of skins
// already chosen by number. An accent with alpha below 1 makes setSkin set that material up for
// blending.
const Skin kSkins[] = {
    {"Sunny", Color::rgb8(255, 206, 46), Color::rgb8(255, 243, 196), Color::rgb8(255, 170, 40),
     Color::rgb8(230, 70, 60), Color::rgb8(235, 60, 60), Color::rgb8(255, 255, 255), Accessory::Cap},
    {"Berry", Color::rgb8(255, 112, 166), Color::rgb8(255, 214, 230), Color::rgb8(232, 80, 140),
     Color::rgb8(120, 40, 110), Color::rgb8(255, 112, 166), Color::rgb8(255, 190, 215), Accessory::CatEars},
    {"Minty", Color::rgb8(84, 214, 140), Color::rgb8(214, 250, 225), Color::rgb8(50, 180, 110),
     Color::rgb8(40, 80, 140), Color(0.35f, 0.9f, 1.0f, 0.55f), Color::rgb8(40, 60, 90), Accessory::Visor},
    {"Ocean", Color::rgb8(66, 140, 255), Color::rgb8(205, 228, 255), Color::rgb8(40, 100, 220),
     Color::rgb8(250, 250, 255), Color::rgb8(250, 250, 255), Color::rgb8(255, 170, 200), Accessory::BunnyEars},
    {"Tangerine", Color::rgb8(255, 140, 38), Color::rgb8(255, 226, 190), Color::rgb8(230, 100, 20),
     Color::rgb8(90, 50, 30), Color::rgb8(255, 215, 0), Color::rgb8(230, 40, 80), Accessory::Crown},
    {"Grape", Color::rgb8(154, 102, 242), Color::rgb8(226, 210, 255), Color::rgb8(120, 72, 210),
     Color::rgb8(40, 30, 80), Color::rgb8(40, 200, 190), Color::rgb8(255, 255, 255), Accessory::Beanie},
    {"Coal", Color::rgb8(72, 74, 92), Color::rgb8(150, 152, 170), Color::rgb8(52, 54, 70),
     Color::rgb8(200, 40, 50), Color::rgb8(250, 240, 215), Color::rgb8(255, 90, 60), Accessory::Horns},
    {"Snow", Color::rgb8(244, 246, 252), Color::rgb8(255, 255, 255), Color::rgb8(200, 210, 230),
     Color::rgb8(60, 140, 255), Color::rgb8(150, 150, 170), Color::rgb8(255, 60, 80), Accessory::Antenna},
};
constexpr int kSkinCount = static_cast<int>(sizeof(kSkins) / sizeof(kSkins[0]));

// Seven-segment digits: bits a b c d e f g from bit 0.
const unsigned char kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The second modulo brings negative numbers into range, since % keeps the sign in C++: with 8
// skins, -1 gives -1, then 7, then 7, while 9 gives 1, 9, then 1.
int wrapSkin(int s) { return ((s % kSkinCount) + kSkinCount) % kSkinCount; }

Quaternion rotX(float d) { return Quaternion::angleAxis(d, Vector3::right()); }
Quaternion rotY(float d) { return Quaternion::angleAxis(d, Vector3::up()); }
Quaternion rotZ(float d) { return Quaternion::angleAxis(d, Vector3::forward()); }

// Limb angles of a pose (degrees), body offsets and turns.
struct PoseAngles {
    float bob = 0;           // body height offset
    float lean = 0;          // about x (positive leans forward)
    float sway = 0;          // about z
    float yaw = 0;           // about y, whole character
    float leftArmX = 0, leftArmZ = 0, rightArmX = 0, rightArmZ = 0;  // z: outward swing
    float leftLegX = 0, rightLegX = 0;
    float headTilt = 0;      // about z
};

// Only the fraction of phase counts, so a steadily growing time works and negative values wrap
// too: 2.25 and -0.75 both become 0.25, where s is 1 and c is 0. Fields a pose does not set stay
// 0, apart from the arms' slight outward swing of 8 degrees.
PoseAngles poseAngles(CharacterPose pose, float phase) {
    const float t = 2.0f * Mathf::PI * (phase - std::floor(phase));
    const float s = std::sin(t), c = std::cos(t);
    PoseAngles p;
    p.leftArmZ = 8;
    p.rightArmZ = 8;
    switch (pose) {
        case CharacterPose::Idle:
            p.bob = 0.015f * s;
            p.leftArmZ = 8 + 3 * s;
            p.rightArmZ = 8 + 3 * s;
            p.headTilt = 2 * c;
            break;
        case CharacterPose::Run:
            // Negative x swings a hanging limb forward.
            p.leftLegX = -38 * s;
            p.rightLegX = 38 * s;
            p.leftArmX = 45 * s;
            p.rightArmX = -45 * s;
            p.leftArmZ = p.rightArmZ = 14;
            // The absolute value gives two rises per cycle, one for each stride, and never pushes
            // the body below its rest height.
            p.bob = 0.06f * std::fabs(s);
            p.lean = 10;
            break;
        // A held pose: phase has no effect on it.
        case CharacterPose::Jump:
            p.leftArmZ = p.rightArmZ = 150;
            p.leftLegX = -35;
            p.rightLegX = 20;
            p.lean = -4;
            break;
        case CharacterPose::Fall:
            // The doubled angle flaps twice per cycle and still joins up where phase wraps. The
            // arms move oppositely, so when the left is at 145 the right is at 105.
            p.leftArmZ = 125 + 20 * std::sin(2 * t);
            p.rightArmZ = 125 - 20 * std::sin(2 * t);
            p.leftLegX = 28 * std::sin(2 * t);
            p.rightLegX = -28 * std::sin(2 * t);
            p.lean = -8;
            break;
        case CharacterPose::Display1:  // wave with the right hand
            p.rightArmZ = 150 + 18 * s;
            p.leftArmZ = 10;
            p.headTilt = -6;
            p.bob = 0.01f * s;
            break;
        case CharacterPose::Display2:  // cheer: both hands up, hopping
            p.leftArmZ = p.rightArmZ = 145 + 10 * s;
            p.bob = 0.08f * std::fabs(s);
            p.leftLegX = -10 * std::fabs(s);
            p.rightLegX = -10 * std::fabs(s);
            break;
        case CharacterPose::Display3:  // dance: sway and pump the arms in turn
            p.sway = 10 * s;
            p.leftArmZ = 90 + 50 * s;
            p.rightArmZ = 90 - 50 * s;
            // Clamping at zero lifts one leg at a time: the left in the first half of the cycle,
            // the right in the second, while the other stays straight.
            p.leftLegX = -15 * std::max(0.0f, s);
            p.rightLegX = -15 * std::max(0.0f, -s);
            p.headTilt = -8 * s;
            break;
        case CharacterPose::Display4:  // twirl with the arms out
            // One full turn per cycle, so the jump from 360 back to 0 at the wrap cannot be seen.
            p.yaw = 360.0f * (phase - std::floor(phase));
            p.leftArmZ = p.rightArmZ = 85;
            p.bob = 0.03f * std::fabs(s);
            break;
    }
    return p;
}

}  // namespace

// The data that handed-out items point into. The meshes are shared between copies of a model, but
// the materials are held by value, so each block has its own.
struct CharacterModel::Parts {
    std::shared_ptr<MeshData> cube, sphere, capsule, cylinder;
    Material body, belly, limbs, shoes, accent, accent2, eye, shine, cheek, number;
};

// A mesh the library does not have is built as a primitive, so appendItems can use all four
// without checking. The number is stored as given and only reduced to two digits when drawn.
CharacterModel::CharacterModel(const MeshLibrary& meshes, int skin, int number)
    : parts_(std::make_shared<Parts>()), number_(number) {
    parts_->cube = meshes.get("Cube");
    parts_->sphere = meshes.get("Sphere");
    parts_->capsule = meshes.get("Capsule");
    parts_->cylinder = meshes.get("Cylinder");
    if (!parts_->cube) parts_->cube = MeshLibrary::createPrimitive("Cube");
    if (!parts_->sphere) parts_->sphere = MeshLibrary::createPrimitive("Sphere");
    if (!parts_->capsule) parts_->capsule = MeshLibrary::createPrimitive("Capsule");
    if (!parts_->cylinder) parts_->cylinder = MeshLibrary::createPrimitive("Cylinder");
    setSkin(skin);
}

// Copies the block rather than the pointer; sharing it would let setSkin on one model recolour the
// other.
CharacterModel::CharacterModel(const CharacterModel& o)
    : parts_(std::make_shared<Parts>(*o.parts_)), skin_(o.skin_), number_(o.number_) {}

CharacterModel& CharacterModel::operator=(const CharacterModel& o) {
    if (this != &o) {
        // Assigning into the block keeps its address, so items from this model stay valid and take
        // on the new look. A moved-from model has no block left and gets a new one. The source
        // must still have its own.
        if (parts_)
            *parts_ = *o.parts_;
        else
            parts_ = std::make_shared<Parts>(*o.parts_);
        skin_ = o.skin_;
        number_ = o.number_;
    }
    return *this;
}

int CharacterModel::skinCount() { return kSkinCount; }

std::string CharacterModel::skinName(int skin) { return kSkins[wrapSkin(skin)].name; }

// Needs no wrapping, because skin_ is stored already wrapped by setSkin.
const Color& CharacterModel::bodyColor() const { return kSkins[skin_].body; }

void CharacterModel::setSkin(int skin) {
    skin_ = wrapSkin(skin);
    const Skin& k = kSkins[skin_];
    // Rewritten in place: items already handed out point at these materials.
    Parts* p = parts_.get();
    auto make = [](const std::string& name, const Color& c, float gloss) {
        Material m(name, c);
        m.setFloat("_Glossiness", gloss);
        return m;
    };
    // The skin name goes into each material name, giving for example "Sunny Body".
    const std::string n = std::string(k.name) + " ";
    p->body = make(n + "Body", k.body, 0.35f);
    p->belly = make(n + "Belly", k.belly, 0.2f);
    p->limbs = make(n + "Limbs", k.limbs, 0.3f);
    p->shoes = make(n + "Shoes", k.shoes, 0.5f);
    p->accent = make(n + "Accent", k.accent, 0.5f);
    p->accent2 = make(n + "Accent2", k.accent2, 0.3f);
    // A see-through accent, such as Minty's with alpha 0.55, is blended over what lies behind it
    // and writes no depth, so it does not hide parts drawn later. The accent was rebuilt just
    // above, so these settings do not linger when the model changes to an opaque skin.
    if (k.accent.a < 1.0f) {
        p->accent.setInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
        p->accent.setInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
        p->accent.setInt("_ZWrite", 0);
        p->accent.setRenderQueue(Material::QueueTransparent);
        p->accent.setFloat("_Glossiness", 1.0f);
    }
    if (k.accessory == Accessory::Antenna) p->accent2.setEmission(Color(0.6f, 0.1f, 0.15f));
    p->eye = make(n + "Eye", Color::rgb8(25, 25, 40), 0.8f);
    p->shine = make(n + "Shine", Color::white(), 0.0f);
    p->shine.setUnlit(true);
    p->cheek = make(n + "Cheek", Color::rgb8(255, 130, 150), 0.0f);
    p->number = make(n + "Number", Color::rgb8(255, 255, 255), 0.1f);
    // White digits would vanish on a pale body. Snow's 244, 246, 252 add up to about 2.91 and get
    // dark blue digits; the next brightest, Berry, reaches only about 2.09 and keeps white.
    if (k.body.r + k.body.g + k.body.b > 2.6f) p->number.setColor(Color::rgb8(40, 60, 120));
}

// Appends to out without clearing it, so several characters can share one list. Matrices apply
// right to left: a part is scaled and placed in its joint's space, then turned by the joint, then
// carried by the body and the root.
void CharacterModel::appendItems(const Matrix4x4& root, CharacterPose pose, float phase, std::vector<RenderItem>& out,
                                 bool castShadow) const {
    const Parts& P = *parts_;
    const Skin& k = kSkins[skin_];
    const PoseAngles a = poseAngles(pose, phase);
    // Stores the address of mat, so callers must pass a member of Parts and never a temporary.
    auto add = [&out](const std::shared_ptr<MeshData>& mesh, const Matrix4x4& m, const Material& mat) {
        RenderItem it;
        it.mesh = mesh;
        it.world = m;
        it.material = &mat;
        out.push_back(std::move(it));
    };
    // Big round parts that overlap keep their smooth outline a little longer.
    auto smooth = [&out] { out.back().detailScale = 2.0f; };
    auto trs = [](const Vector3& p, const Quaternion& q, const Vector3& s) { return Matrix4x4::trs(p, q, s); };
    const Vector3 one = Vector3::one();

    const Matrix4x4 base = root * trs({0, 0, 0}, rotY(a.yaw), one);
    // The upper body turns about the hips and bobs.
    const float hipY = 0.45f;
    // Moves the hips to the origin, turns, then moves back up with the bob added. Upper parts can
    // therefore be placed by their height above the feet: a point at y = 0.45 is on the pivot and
    // only bobs.
    const Matrix4x4 upper = base * trs({0, hipY + a.bob, 0}, rotX(a.lean) * rotZ(a.sway), one) *
                            Matrix4x4::translation({0, -hipY, 0});

    // Legs and shoes, swinging at the hips.
    for (int side = -1; side <= 1; side += 2) {
        float swing = side < 0 ? a.leftLegX : a.rightLegX;
        // The legs hang from base, not upper, so lean and sway leave them alone. They take half
        // the bob, which softens the gap between a rising body and the feet.
        Matrix4x4 hip = base * trs({0.13f * side, hipY + a.bob * 0.5f, 0}, rotX(swing), one);
        add(P.capsule, hip * trs({0, -0.2f, 0}, {}, {0.21f, 0.2f, 0.21f}), P.limbs);
        add(P.sphere, hip * trs({0, -0.4f, 0.05f}, {}, {0.22f, 0.13f, 0.3f}), P.shoes);
    }

    // Body and belly patch.
    out.reserve(out.size() + 40);
    add(P.capsule, upper * trs({0, 0.8f, 0}, {}, {0.62f, 0.36f, 0.5f}), P.body);
    smooth();
    // Must come before the next add, since out.back() is still the body here; smooth() changes the
    // last item but appends none.
    if (castShadow) out.back().castBlobShadow = true;
    add(P.sphere, upper * trs({0, 0.74f, 0.185f}, {}, {0.42f, 0.42f, 0.16f}), P.belly);
    smooth();

    // Arms with round hands, hanging from the shoulders.
    for (int side = -1; side <= 1; side += 2) {
        float ax = side < 0 ? a.leftArmX : a.rightArmX;
        float az = side < 0 ? a.leftArmZ : a.rightArmZ;
        // Multiplying by side makes a positive az swing either arm outward. The forward swing is
        // applied first, then the outward one. At az = 150 the hand, 0.42 from the shoulder, ends
        // up about 0.36 above it and 0.21 further out.
        Matrix4x4 shoulder = upper * trs({0.3f * side, 1.04f, 0}, rotZ(az * side) * rotX(ax), one);
        add(P.capsule, shoulder * trs({0, -0.2f, 0}, {}, {0.15f, 0.2f, 0.15f}), P.limbs);
        add(P.sphere, shoulder * trs({0, -0.42f, 0}, {}, {0.16f, 0.16f, 0.16f}), P.belly);
    }

    // Head with its face.
    const Matrix4x4 head = upper * trs({0, 1.44f, 0}, rotZ(a.headTilt), one);
    add(P.sphere, head * trs({0, 0, 0}, {}, {0.68f, 0.66f, 0.64f}), P.body);
    smooth();
    for (int side = -1; side <= 1; side += 2) {
        add(P.sphere, head * trs({0.12f * side, 0.04f, 0.29f}, {}, {0.1f, 0.15f, 0.07f}), P.eye);
        // The 0.02 shift is not mirrored, so both highlights sit towards the same side of their
        // eyes, at x = -0.14 and 0.10.
        add(P.sphere, head * trs({0.12f * side - 0.02f, 0.08f, 0.318f}, {}, {0.035f, 0.035f, 0.02f}), P.shine);
        add(P.sphere, head * trs({0.21f * side, -0.07f, 0.25f}, rotY(30.0f * side), {0.1f, 0.055f, 0.03f}), P.cheek);
    }
    // The quarter turn lays the capsule on its side to form a wide mouth.
    add(P.capsule, head * trs({0, -0.1f, 0.315f}, rotZ(90), {0.025f, 0.045f, 0.02f}), P.eye);

    // The skin's accessory.
    switch (k.accessory) {
        case Accessory::Cap:
            add(P.sphere, head * trs({0, 0.13f, -0.01f}, rotX(-8), {0.7f, 0.48f, 0.68f}), P.accent);
            add(P.cylinder, head * trs({0, 0.16f, 0.33f}, rotX(-6), {0.42f, 0.012f, 0.26f}), P.accent);
            add(P.sphere, head * trs({0, 0.37f, -0.02f}, {}, {0.07f, 0.05f, 0.07f}), P.accent2);
            break;
        case Accessory::CatEars:
            for (int side = -1; side <= 1; side += 2) {
                // The 45 degree turn stands the square on its corner so that the upper half reads
                // as a pointed ear; the other turn then tips it outward by 20 degrees.
                Matrix4x4 ear = head * trs({0.19f * side, 0.27f, -0.02f}, rotZ(-20.0f * side) * rotZ(45), one);
                add(P.cube, ear * trs({0, 0, 0}, {}, {0.17f, 0.17f, 0.06f}), P.accent);
                // In the turned space equal x and y offsets point towards the tip, so the inner
                // patch sits about 0.014 higher and slightly in front.
                add(P.cube, ear * trs({0.01f, 0.01f, 0.025f}, {}, {0.1f, 0.1f, 0.03f}), P.accent2);
            }
            break;
        case Accessory::Visor:
            // The band is opaque; the bulge in front of the eyes uses the see-through accent, so
            // they stay visible behind it.
            add(P.cylinder, head * trs({0, 0.04f, 0}, {}, {0.7f, 0.05f, 0.66f}), P.accent2);
            add(P.sphere, head * trs({0, 0.04f, 0.27f}, {}, {0.56f, 0.2f, 0.2f}), P.accent);
            break;
        case Accessory::BunnyEars:
            for (int side = -1; side <= 1; side += 2) {
                Matrix4x4 ear = head * trs({0.12f * side, 0.3f, -0.03f}, rotZ(-12.0f * side) * rotX(-8), one);
                // Centred 0.2 up from the ear's origin, so the tilt pivots near the base instead
                // of the middle.
                add(P.capsule, ear * trs({0, 0.2f, 0}, {}, {0.12f, 0.2f, 0.07f}), P.accent);
                add(P.capsule, ear * trs({0, 0.2f, 0.025f}, {}, {0.06f, 0.15f, 0.03f}), P.accent2);
            }
            break;
        case Accessory::Crown:
            add(P.cylinder, head * trs({0, 0.3f, 0}, {}, {0.36f, 0.05f, 0.36f}), P.accent);
            for (int i = 0; i < 5; ++i) {
                // Five balls 72 degrees apart on a circle of radius 0.17. The first has sine 0 and
                // cosine 1, which puts the one in the second colour right above the face.
                float th = 2.0f * Mathf::PI * static_cast<float>(i) / 5.0f;
                Vector3 p(0.17f * std::sin(th), 0.4f, 0.17f * std::cos(th));
                add(P.sphere, head * trs(p, {}, {0.07f, 0.07f, 0.07f}), i == 0 ? P.accent2 : P.accent);
            }
            break;
        case Accessory::Beanie:
            add(P.sphere, head * trs({0, 0.12f, -0.01f}, {}, {0.71f, 0.5f, 0.69f}), P.accent);
            add(P.cylinder, head * trs({0, 0.1f, -0.01f}, {}, {0.72f, 0.04f, 0.7f}), P.accent2);
            add(P.sphere, head * trs({0, 0.4f, -0.01f}, {}, {0.16f, 0.16f, 0.16f}), P.accent2);
            break;
        case Accessory::Horns:
            for (int side = -1; side <= 1; side += 2) {
                Matrix4x4 horn = head * trs({0.2f * side, 0.24f, 0}, rotZ(-35.0f * side), one);
                add(P.capsule, horn * trs({0, 0.08f, 0}, {}, {0.09f, 0.09f, 0.09f}), P.accent);
                add(P.sphere, horn * trs({0, 0.2f, 0}, {}, {0.06f, 0.06f, 0.06f}), P.accent);
            }
            break;
        case Accessory::Antenna:
            add(P.cylinder, head * trs({0, 0.42f, 0}, {}, {0.03f, 0.12f, 0.03f}), P.accent);
            add(P.sphere, head * trs({0, 0.57f, 0}, {}, {0.12f, 0.12f, 0.12f}), P.accent2);
            break;
    }

    // The number on the back, read from behind (+x to the viewer's right).
    if (number_ >= 0) {
        int n = number_ % 100;
        int digits[2] = {n / 10, n % 10};
        int count = n >= 10 ? 2 : 1;
        // A single digit skips the tens place, so no leading zero is drawn: 107 gives n = 7 and
        // shows "7", while 123 shows "23".
        const int* first = count == 2 ? digits : digits + 1;
        const float W = 0.13f, H = 0.24f, T = 0.04f, gap = 0.06f, cy = 0.8f;
        for (int d = 0; d < count; ++d) {
            // Two digits are centred at -0.095 and 0.095, tens on the viewer's left. The gap runs
            // between stroke centre lines, so with strokes 0.04 thick the clear space is 0.02.
            float cx = (count == 1) ? 0.0f : (d == 0 ? -(W + gap) * 0.5f : (W + gap) * 0.5f);
            unsigned char seg = kDigitSegments[first[d]];
            struct Seg {
                float u, v;
                bool horizontal;
            };
            // The order must match the bit order of the digit table: top, upper right, lower
            // right, bottom, lower left, upper left, middle.
            const Seg segs[7] = {{0, H / 2, true},   {W / 2, H / 4, false},  {W / 2, -H / 4, false}, {0, -H / 2, true},
                                 {-W / 2, -H / 4, false}, {-W / 2, H / 4, false}, {0, 0, true}};
            for (int i = 0; i < 7; ++i) {
                if (!(seg & (1u << i))) continue;
                float x = cx + segs[i].u;
                // Sit just outside the back of the body (an ellipse of half-widths 0.31 and 0.25).
                float q = Mathf::clamp01(1.0f - (x / 0.31f) * (x / 0.31f));
                // Follows the curve of the back so that outer strokes neither float nor sink in:
                // at x = 0 z is -0.262, and at x = 0.16, the outermost stroke of two digits, about
                // -0.226. The clamp keeps the root real for any x beyond the ellipse.
                float z = -0.25f * std::sqrt(q) - 0.012f;
                // Adding the thickness to the length makes strokes overlap at the corners: a
                // horizontal one reaches 0.085 from the digit's centre, exactly the outer edge of
                // the vertical ones at 0.065.
                Vector3 size = segs[i].horizontal ? Vector3(W + T, T, 0.03f) : Vector3(T, H / 2 + T, 0.03f);
                add(P.cube, upper * trs({x, cy + segs[i].v, z}, {}, size), P.number);
            }
        }
    }
}

}  // namespace bf
