#pragma once
#include <string>

namespace bf::PrefsKeys {

// Every key the game keeps in the stored progress. No key is ever deleted; an absent key reads
// as the default named beside it.

/// int, 0: total coins owned.
inline constexpr const char* Coins = "Coins";
/// int, 0: index of the skin in use (shop list and selector list share the order).
inline constexpr const char* SelectedPlayer = "SelectedPlayer";
/// Prefix of the int key (0) that reads 1 when skin n is owned: "PlayerBought_" + n.
inline constexpr const char* PlayerBoughtPrefix = "PlayerBought_";
/// int, 0: Parkour checkpoint to restart from; moves forward only.
inline constexpr const char* SpawnPoint = "SpawnPoint";
/// int, 0: Parkour deaths since the last interstitial caused by dying.
inline constexpr const char* DeadCount = "DeadCount";
/// int, 0: lowered by one on every Parkour death; nothing reads it.
inline constexpr const char* ParkourLevel = "ParkourLevel";
/// int, 0: 1 makes the matchmaking screen close itself at once, for good.
inline constexpr const char* LoadingSkip = "loadingskip";
/// int, 0: 1 once a second-call interstitial placement has run since the last quit.
inline constexpr const char* AdsCall = "AdsCall";
/// string, absent = earliest date: tick count of the last daily-reward claim.
inline constexpr const char* LastClaimTime = "LastClaimTime";
/// int, 0: index 0..6 of the next daily reward.
inline constexpr const char* DayIndex = "DayIndex";
/// int, 0: raised by daily rewards 2, 6 and 7; nothing reads it.
inline constexpr const char* CarShuffle = "CarShuffle";
/// int, 0: raised by daily rewards 4 and 7; nothing reads it.
inline constexpr const char* PlayerShuffle = "PlayerShuffle";
/// int, 0: 1 once any star was tapped on the rate-us panel.
inline constexpr const char* HasRated = "HasRated";
/// int, 5: the rating given, 1..5.
inline constexpr const char* UserRating = "UserRating";
inline constexpr int UserRatingDefault = 5;
/// float, 1.0: background-music volume.
inline constexpr const char* MusicVolume = "MusicVolume";
/// float, 1.0: sound-effect volume.
inline constexpr const char* SoundVolume = "SoundVolume";
inline constexpr float VolumeDefault = 1.0f;

/// The "PlayerBought_" key of skin n, in decimal without leading zeros.
inline std::string playerBought(int skin) { return std::string(PlayerBoughtPrefix) + std::to_string(skin); }

}  // namespace bf::PrefsKeys
