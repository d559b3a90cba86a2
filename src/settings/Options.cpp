#include "settings/Options.h"

namespace quorvel {

TOptions DefaultOptions(const std::string& windowsDir) {
    TOptions o;
    o.OptEnabled = {1, 1, 1, 1, 1, 1, 1};
    o.OptTime = {7200, 60, 0, 660, 300, 540, 10};  // in the order of TTime
    o.OptSounds = {1, 1, 1};
    const std::string media = windowsDir + "\\Media\\";
    o.OptFilenames = {media + "Chimes.wav", media + "Ding.wav", media + "Chord.wav"};  // alert, connect, disconnect
    o.WindowsNotifications = 1;
    return o;
}

}  // namespace quorvel
