/*
 * Tells whether a clip can be started now, treating a failed state query as not ready.
 */
#include "engine/audio/AudioClip.h"

#include "engine/platform/SoundSystem.h"

bool AudioClip::IsReady() const
{
    if (!m_sound)
        return false;
    SoundOpenState state = kSoundOpenError;
    if (m_sound->GetOpenState(&state) != kSoundOk)
        return false;
    return state == kSoundOpenReady || state == kSoundOpenPlaying;
}
