#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class GameObject;
class Image;
class Text;

/// A loading bar: when its object is shown it fills from 0 % to 100 % over fillDuration seconds
/// of real time (so it keeps moving while the game is paused), then shows targetObject and hides
/// its own object. Hiding it mid-fill stops the fill; showing it again starts over from 0 %.
class LoadingPanel : public Behaviour {
    BF_COMPONENT(LoadingPanel)
public:
    /// The bar; its fill amount (0 to 1) is the progress.
    Handle<Image> fillImage;
    /// Shows the progress as "47%".
    Handle<Text> percentageText;
    /// Shown when the bar is full (optional).
    Handle<GameObject> targetObject;
    /// Seconds of real time from empty to full.
    float fillDuration = 3.0f;

    /// Lists the settings.
    static void reflect(TypeBuilder<LoadingPanel>& t);
    /// Starts a fill from 0 %.
    void onEnable() override;

    /// The percentage text of a progress in [0, 1]: rounded to the nearest whole number, an exact
    /// half to the even neighbour, followed by "%".
    static std::string percentText(float progress);

private:
    Routine FillLoadingBar();
};

}  // namespace bf
