/*
 * Asks each menu component included here for its static type, so that a single call to
 * registerMenuTypes reaches them all.
 */
#include "menus/RegisterTypes.h"

#include "menus/AutoRandomSceneLoader.h"
#include "menus/DailyRewardPanel.h"
#include "menus/DotsAnimator.h"
#include "menus/FakeConnectingScreen.h"
#include "menus/GameManagerLobby.h"
#include "menus/HubIntro.h"
#include "menus/LoadSceneOnEnable.h"
#include "menus/LoadSceneOnTrigger.h"
#include "menus/LoadingPanel.h"
#include "menus/MainMenuManager.h"
#include "menus/NPCInfo.h"
#include "menus/NPCLobby.h"
#include "menus/OpenShopScript.h"
#include "menus/PanelSwitch.h"
#include "menus/PortalGate.h"
#include "menus/RateUsPanel.h"
#include "menus/SettingsPanel.h"
#include "menus/ShopPanelScript.h"

namespace bf {

// To add a menu component to the list, give it an include above and a line here. The results are
// dropped, so the calls are made for their effect alone, and none of them takes anything from the
// one before it.
void registerMenuTypes() {
    AutoRandomSceneLoader::staticType();
    DailyRewardPanel::staticType();
    DotsAnimator::staticType();
    FakeConnectingScreen::staticType();
    GameManagerLobby::staticType();
    HubIntro::staticType();
    LoadSceneOnEnable::staticType();
    LoadSceneOnTrigger::staticType();
    LoadingPanel::staticType();
    MainMenuManager::staticType();
    NPCInfo::staticType();
    NPCLobby::staticType();
    OpenShopScript::staticType();
    PanelSwitch::staticType();
    PortalGate::staticType();
    RateUsPanel::staticType();
    SettingsPanel::staticType();
    ShopPanelScript::staticType();
}

}  // namespace bf
