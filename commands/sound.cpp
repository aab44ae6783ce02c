/*
 * Carries out the script's sound and music commands. The audio and sound handlers turn their
 * operands into an entry of the scene's audio list or a slot from its sound list; audio entries
 * then branch on their type to media, tune or Ogg stream calls. Playing an id outside a list is
 * reported through ShowRangeMessage, whereas the commands that stop or adjust one return silently.
 * MIDI and CD commands go to nkMusic without using the scene's lists.
 */
#include "commands/sound.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/convert.h"
#include "engine/media/media.h"
#include "engine/music/music.h"
#include "engine/sound/sound.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/script/command_operands.h"
#include "runtime/shell/app_state.h"

namespace commands {

using namespace runtime;

namespace {

constexpr const char* kSoundRange = "sound【wav再生】関数：範囲外のサウンドIDが指定されています。";
constexpr const char* kAudioRange = "audio【再生】関数：範囲外のオーディオIDが指定されています。";
constexpr size_t kTuneMessageMax = 511;

// The tune library's load error is shown once per kind of play: [0] single, [1] looping.
bool g_tuneErrorPending[2] = {true, true};

// The entry the id form names (a1, or variable a2 truncated when a2 is not 0); null outside
// the scene's list.
MusicEntry* AudioEntry(const EventRecord& me, int32_t a1, int32_t a2) { return SceneMusic(PlainValue(me, a2, a1)); }

// The hundredths form: a3 as it stands, or variable a4 times 100 (a variable holding 50 means
// 5000).
int32_t HundredthsForm(const EventRecord& me, int32_t a3, int32_t a4) {
    // Scaling comes before the conversion to keep the hundredths: a variable holding 0.5 gives 50,
    // where converting first would lose the fraction.
    return a4 != 0 ? base::FloatToInt(static_cast<double>(VarValue(me, a4)) * 100.0) : a3;
}

// A tune already sounding is left as it is: it must be stopped first.
void PlayTune(const MusicEntry& entry, bool loop) {
    // The test does not look at the entry, so a request for a different tune is ignored too while
    // one is sounding. It must come before the release, or a script repeating the command would
    // cut off and reload its own tune.
    if (!PxtoneAvailable() || PxtoneTuneIsStreaming()) return;
    PxtoneTuneRelease();
    const std::optional<std::string> path = platform::ResolveGameFile(entry.name);
    if (!path || !PxtoneTuneLoad(*path)) {
        if (!g_tuneErrorPending[loop ? 1 : 0]) return;
        // Nothing sets the flag back, so each kind of play warns at most once while the program
        // runs, whichever tune failed.
        g_tuneErrorPending[loop ? 1 : 0] = false;
        std::string text = "audio【再生】関数: pxtone: " + PxtoneLastError();
        // Cut as the system's buffer cut it, but never inside a character.
        if (text.size() > kTuneMessageMax) {
            // text[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte the
            // cut would split a character, so it moves back to the lead byte. With a three-byte
            // character at bytes 510 to 512, the cut goes from 511 to 510 and the whole character
            // is dropped.
            size_t cut = kTuneMessageMax;
            while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
            text.resize(cut);
        }
        platform::ShowWarning(platform::kMessageCaption, text);
        return;
    }
    // Set on every start, so whether this tune loops does not depend on how the last one was
    // played.
    PxtoneTuneSetLoop(loop);
    PxtoneTuneStart(0, 0);
}

// The sound object of sound `id`, or nullopt (with the range message) outside the scene's list.
bool SceneSoundSlot(int32_t id, int32_t& slot) {
    // A bad id returns false and leaves slot unwritten. Nothing is shown here: each caller decides
    // whether to warn.
    if (id < 0 || static_cast<size_t>(id) >= g_sceneSounds.size()) return false;
    slot = g_sceneSounds[static_cast<size_t>(id)];
    return true;
}

}  // namespace

void ShowRangeMessage(std::string_view text) {
    // The set lasts as long as the program, so returning to a scene that has already shown a
    // message does not bring its box back.
    static std::set<std::pair<int32_t, std::string>> shown;
    // The key joins scene number and text, so the sound and audio messages count separately. The
    // second member of emplace's result is true only when the pair was new.
    if (shown.emplace(g_sceneNumber, std::string(text)).second)
        platform::ShowWarning(platform::kMessageCaption, text);
    else
        std::fprintf(stderr, "[%s] %.*s\n", platform::kMessageCaption, int(text.size()), text.data());
}

// A nonzero a3 asks for looping in each of the three types. Repeating the command differs by type:
// a sounding tune is left alone, while an Ogg entry relies on the repeat to refill its stream.
void EvCmdPlayAudio(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    MusicEntry* entry = AudioEntry(*me, a1, a2);
    if (!entry) return ShowRangeMessage(kAudioRange);
    switch (entry->type) {
        case MUSICTYPE_MEDIA:
            if (a3 != 0)
                nkMedia::SlotPlayLoop(entry->mediaSlot, nkMedia::kAllStreams);
            else
                nkMedia::SlotPlay(entry->mediaSlot, nkMedia::kAllStreams);
            break;
        case MUSICTYPE_PXTONE: PlayTune(*entry, a3 != 0); break;
        // The first run starts the stream; each later one refills the half just played.
        case MUSICTYPE_OGG: nkSound::PlayStream(entry->oggSlot, entry->stream.get(), a3 != 0, -1); break;
        default: break;
    }
}

void EvCmdStopAudio(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    const EventRecord* me = SelfRecord(self);
    MusicEntry* entry = me ? AudioEntry(*me, a1, a2) : nullptr;
    if (!entry) return;
    switch (entry->type) {
        case MUSICTYPE_MEDIA: nkMedia::SlotStop(entry->mediaSlot, nkMedia::kAllStreams); break;
        // The call takes no slot because only one tune sounds at a time. Stopping any tune entry
        // therefore stops the current tune, even if another entry started it.
        case MUSICTYPE_PXTONE: PxtoneTuneStop(); break;
        case MUSICTYPE_OGG: nkSound::StopStream(entry->oggSlot, entry->stream.get()); break;
        default: break;
    }
}

void EvCmdPlaySound(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    int32_t slot = -1;
    if (!SceneSoundSlot(PlainValue(*me, a2, a1), slot)) return ShowRangeMessage(kSoundRange);
    // Applied before the play call, since the sound could otherwise begin at the buffer's former
    // level.
    if (nkSound::g_soundReady) nkSound::ApplyMasterVolume(slot, nkSound::BUFFER_NEXT);
    if (a3 != 0)
        nkSound::PlayLoop(slot, -1);
    else
        nkSound::Play(slot, -1);
}

void EvCmdStopSound(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    const EventRecord* me = SelfRecord(self);
    int32_t slot = -1;
    if (me != nullptr && SceneSoundSlot(PlainValue(*me, a2, a1), slot)) nkSound::Stop(slot, -1);
}

void EvCmdStopMidi(int32_t, int32_t, int32_t, int32_t, int32_t) { nkMusic::Stop(); }

void EvCmdPlayCd(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr || !nkMusic::CdReady()) return;
    nkMusic::ReadCdTracks();
    nkMusic::PlayCD(PlainValue(*me, a2, a1));
}

void EvCmdStopCd(int32_t, int32_t, int32_t, int32_t, int32_t) { nkMusic::CloseCd(); }

void EvCmdPlayMidi(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    // The number goes into the name unchecked, so 3 asks for music3.mid whatever the scene's audio
    // list holds.
    nkMusic::PlayMidi("music" + std::to_string(PlainValue(*me, a2, a1)) + ".mid", a3 != 0);
}

// Volume, frequency offset and pan come from variables a2, a3 and a4 (0 reads 0).
void EvCmdPlaySoundParams(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t volume = VarInt(*me, a2), frequency = VarInt(*me, a3), pan = VarInt(*me, a4);
    int32_t slot = -1;
    // Here a1 is the id itself and cannot come from a variable, because a2 already names the
    // volume variable.
    if (!SceneSoundSlot(a1, slot)) return ShowRangeMessage(kSoundRange);
    // The three settings and the play call all name BUFFER_NEXT, and the settings come first so
    // that they apply to this play.
    nkSound::SetVolume(slot, volume, nkSound::BUFFER_NEXT);
    nkSound::SetFrequency(slot, frequency, nkSound::BUFFER_NEXT);
    nkSound::SetPan(slot, pan, nkSound::BUFFER_NEXT);
    nkSound::Play(slot, nkSound::BUFFER_NEXT);
}

void EvCmdSetAudioVolume(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    MusicEntry* entry = me ? AudioEntry(*me, a1, a2) : nullptr;
    if (!entry) return;
    const int32_t level = PlainValue(*me, a4, a3);
    switch (entry->type) {
        case MUSICTYPE_MEDIA: nkMedia::SlotSetVolume(entry->mediaSlot, level, nkMedia::kAllStreams); break;
        case MUSICTYPE_PXTONE:
            // Tune volume is a fraction of 10000: level 5000 gives about 0.5, and anything above
            // 10000 is held at 1.0. The media and Ogg branches pass the level on unscaled.
            PxtoneTuneSetVolume(level > 10000 ? 1.0 : level * static_cast<double>(0.0001f));
            break;
        case MUSICTYPE_OGG: nkSound::SetVolume(entry->oggSlot, level, -1); break;
        default: break;
    }
}

void EvCmdSetAudioPan(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    MusicEntry* entry = me ? AudioEntry(*me, a1, a2) : nullptr;
    if (!entry) return;
    const int32_t pan = PlainValue(*me, a4, a3);
    // A tune entry matches neither test, so this command has no effect on it.
    if (entry->type == MUSICTYPE_MEDIA) nkMedia::SlotSetBalance(entry->mediaSlot, pan, nkMedia::kAllStreams);
    if (entry->type == MUSICTYPE_OGG) nkSound::SetPan(entry->oggSlot, pan, -1);
}

// A tune gives its stop position to cRetVal, from which SeekAudio starts it again; an Ogg
// stream stops and rewinds its buffer but leaves the decoder where it was.
void EvCmdPauseAudio(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    MusicEntry* entry = me ? AudioEntry(*me, a1, a2) : nullptr;
    if (!entry) return;
    switch (entry->type) {
        // Only this branch toggles, so running the command again resumes a media entry but not a
        // tune or an Ogg stream.
        case MUSICTYPE_MEDIA: nkMedia::SlotTogglePause(entry->mediaSlot, nkMedia::kAllStreams); break;
        case MUSICTYPE_PXTONE:
            // Without the tune library cRetVal keeps its earlier value.
            if (PxtoneAvailable()) SetRetVal(*me, PxtoneTuneStop());
            break;
        // Stop receives only the slot, unlike the StopStream call in EvCmdStopAudio, which is also
        // given the stream.
        case MUSICTYPE_OGG: nkSound::Stop(entry->oggSlot, -1); break;
        default: break;
    }
}

void EvCmdSeekAudio(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    MusicEntry* entry = me ? AudioEntry(*me, a1, a2) : nullptr;
    if (!entry) return;
    if (entry->type == MUSICTYPE_MEDIA)
        nkMedia::SlotSeek(entry->mediaSlot, HundredthsForm(*me, a3, a4), nkMedia::kAllStreams);
    // The position is not scaled by 100 as it is for media, so a variable filled from
    // EvCmdPauseAudio's cRetVal can be passed straight back. With a4 naming a variable that holds
    // 1234, a tune gets 1234 and a media entry 123400.
    if (entry->type == MUSICTYPE_PXTONE) PxtoneTuneStart(PlainValue(*me, a4, a3), 0);
}

void EvCmdSetAudioRate(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    MusicEntry* entry = me ? AudioEntry(*me, a1, a2) : nullptr;
    // Other types ignore the rate. A variable holding 1.5 passes 150, the same as a plain a3 of
    // 150.
    if (entry && entry->type == MUSICTYPE_MEDIA)
        nkMedia::SlotSetRate(entry->mediaSlot, HundredthsForm(*me, a3, a4), nkMedia::kAllStreams);
}

}  // namespace commands
