#include "commands/sound.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "engine/music/music.h"
#include "engine/sound/sound.h"
#include "platform/message_box.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/script/command_operands.h"
#include "runtime/shell/app_state.h"

namespace commands {

using namespace runtime;

namespace {

constexpr const char* kSoundRange = "sound【wav再生】関数：範囲外のサウンドIDが指定されています。";

// The sound object of sound `id`, or nullopt (with the range message) outside the scene's list.
bool SceneSoundSlot(int32_t id, int32_t& slot) {
    if (id < 0 || static_cast<size_t>(id) >= g_sceneSounds.size()) return false;
    slot = g_sceneSounds[static_cast<size_t>(id)];
    return true;
}

}  // namespace

void ShowRangeMessage(std::string_view text) {
    static std::set<std::pair<int32_t, std::string>> shown;
    if (shown.emplace(g_sceneNumber, std::string(text)).second)
        platform::ShowWarning(platform::kMessageCaption, text);
    else
        std::fprintf(stderr, "[%s] %.*s\n", platform::kMessageCaption, int(text.size()), text.data());
}

void EvCmdPlaySound(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    int32_t slot = -1;
    if (!SceneSoundSlot(PlainValue(*me, a2, a1), slot)) return ShowRangeMessage(kSoundRange);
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
    nkMusic::PlayMidi("music" + std::to_string(PlainValue(*me, a2, a1)) + ".mid", a3 != 0);
}

// Volume, frequency offset and pan come from variables a2, a3 and a4 (0 reads 0).
void EvCmdPlaySoundParams(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t volume = VarInt(*me, a2), frequency = VarInt(*me, a3), pan = VarInt(*me, a4);
    int32_t slot = -1;
    if (!SceneSoundSlot(a1, slot)) return ShowRangeMessage(kSoundRange);
    nkSound::SetVolume(slot, volume, nkSound::BUFFER_NEXT);
    nkSound::SetFrequency(slot, frequency, nkSound::BUFFER_NEXT);
    nkSound::SetPan(slot, pan, nkSound::BUFFER_NEXT);
    nkSound::Play(slot, nkSound::BUFFER_NEXT);
}

}  // namespace commands
