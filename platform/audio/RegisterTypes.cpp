/*
 * Runs AudioSource::staticType() when called, the one audio type handled here.
 */
#include "platform/audio/RegisterTypes.h"

#include "platform/audio/AudioSource.h"

namespace bf {

void registerAudioTypes() {
    AudioSource::staticType();
}

}  // namespace bf
