/*
 * Moves an effect's parameter words between the parameter block and the host's scripting
 * descriptor. Reading lays the defaults down first and then copies each recognised integer over
 * its word; writing puts the slot words into a new descriptor and adds the computed words and the
 * acceleration when they differ from what a fresh run starts with. Both directions take keys and
 * words from the same EffectModule tables, so a value comes back to the word it left. The block
 * and globals.accelerationFlag carry the state between the two.
 */
#include "ScriptParameters.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

#include "fxcommon/MessageQuote.h"

#include "EffectModule.h"
#include "ParameterBlock.h"
#include "PluginGlobals.h"

namespace singlefx {
namespace {

// The count is tested before the pointers, so entries past the end of a shorter host table are not
// looked at.
bool CanRead(const ReadDescriptorProcs* procs)
{
    return procs && procs->numReadDescriptorProcs >= 4 && procs->openReadDescriptorProc &&
           procs->closeReadDescriptorProc && procs->getKeyProc && procs->getIntegerProc;
}

bool CanWrite(const WriteDescriptorProcs* procs)
{
    return procs && procs->numWriteDescriptorProcs >= 3 && procs->openWriteDescriptorProc &&
           procs->closeWriteDescriptorProc && procs->putIntegerProc;
}

// The key a computed word travels under: that of its word's number.
DescriptorKeyID ComputedKey(const EffectModule& effect, int32_t c) { return ScriptKey(effect.computedKeyWords[c] + 1); }

// True when the run left a computed word otherwise than the image gives.
bool ComputedWordsChanged(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    if (effect.computedKeyCount <= 0 || !effect.SetComputedDefaults)
        return false;
    // The whole area is kept, since SetComputedDefaults may change words other than the computed
    // ones.
    const std::vector<int32_t> held(block.effect, block.effect + block.EffectWords());
    effect.SetComputedDefaults(globals, block);
    bool changed = false;
    for (int32_t c = 0; c < effect.computedKeyCount; ++c) {
        const int32_t word = effect.computedKeyWords[c];
        // One changed word has all computed keys written: 55 x 80 against an image's 80 x 80
        // records both.
        changed = changed || block.effect[word] != held[size_t(word)];
    }
    // The caller records from the block next, so the run's values must be back before this
    // returns.
    std::copy(held.begin(), held.end(), block.effect);
    return changed;
}

}  // namespace

void SetEffectDefaults(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    const int32_t words = block.EffectWords();
    for (int32_t i = 0; i < effect.defaultCount && i < words; ++i)
        block.effect[i] = effect.defaults[i];
    // The flag shares the last effect word; the range test keeps that index inside the block.
    if (effect.setsResetFlag && effect.effectWords > 0 && effect.effectWords <= words) {
        int32_t& word = block.effect[effect.effectWords - 1];
        word = int32_t((uint32_t(word) & ~0xFFu) | 1u);
    }
    // Comes last so that it can build on the table: a default of 60 is already there to be raised
    // to 61.
    if (effect.SetComputedDefaults)
        effect.SetComputedDefaults(globals, block);
}

int ReadScriptParameters(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    SetEffectDefaults(effect, globals, block);
    // A run without a dialog renders as a dialog left alone would have; the
    // caches made after this take the flag (the ones held now may be stale).
    globals.accelerationFlag = OpeningAcceleration(globals);
    FilterRecord& record = *globals.record;
    PIDescriptorParameters* parameters = record.descriptorParameters;
    if (!parameters)
        return 1;
    ReadDescriptorProcs* procs = parameters->readDescriptorProcs;
    if (!CanRead(procs))
        return parameters->playInfo;

    // Zero-filled so that a zero key ends the list; the spare cells take the computed keys, 'pacc'
    // and that zero.
    DescriptorKeyID keys[kMaxScriptKeys + 4] = {};
    for (int32_t k = 0; k < effect.keyCount; ++k)
        keys[k] = ScriptKey(k + 1);
    // Slots are keyed by position but computed words by word number, so word 6 travels as 'par7'
    // whatever its place in the table.
    for (int32_t c = 0; c < effect.computedKeyCount; ++c)
        keys[effect.keyCount + c] = ComputedKey(effect, c);
    keys[effect.keyCount + effect.computedKeyCount] = kAccelerationKey;
    PIReadDescriptor token = procs->openReadDescriptorProc(parameters->descriptor, keys);
    if (!token)
        return parameters->playInfo;

    DescriptorKeyID key = 0;
    DescType type = 0;
    int32_t flags = 0;
    // Of a key given twice the last value counts, which the user is told;
    // the keys read are the effect's, its computed ones and 'pacc'.
    int given[std::size(keys)] = {};
    while (procs->getKeyProc(token, &key, &type, &flags)) {
        for (int32_t k = 0; k <= effect.keyCount + effect.computedKeyCount; ++k) {
            if (key != keys[k])
                continue;
            // Equal to 2 just once, so a key given five times is reported a single time.
            if (++given[k] == 2) {
                // Unpacked high byte first, 0x70617231 reads "par1"; there is no terminator, hence
                // the explicit length.
                const char text[4] = {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
                std::fprintf(stderr, "singlefx: the recorded action gives %s more than once; the last value is used\n",
                             fxcommon::QuoteForMessage(std::string_view(text, 4)).c_str());
            }
            break;
        }
        for (int32_t k = 0; k < effect.keyCount; ++k) {
            if (key != keys[k])
                continue;
            // Values are taken as recorded: each effect bounds what it reads.
            int32_t value = 0;
            // When the host cannot give an integer, the default stands.
            if (procs->getIntegerProc(token, &value) == noErr)
                block.effect[effect.keyWords[k]] = value;
            break;
        }
        for (int32_t c = 0; c < effect.computedKeyCount; ++c) {
            int32_t value = 0;
            if (key == ComputedKey(effect, c) && procs->getIntegerProc(token, &value) == noErr)
                block.effect[effect.computedKeyWords[c]] = value;
        }
        if (int32_t value = 0; key == kAccelerationKey && procs->getIntegerProc(token, &value) == noErr)
            globals.accelerationFlag = value != 0 ? 1 : 0;
    }
    procs->closeReadDescriptorProc(token);
    // The descriptor we have read is ours to dispose of, with the host's
    // dispose proc wherever the host lists one.
    const HandleProcs* handleProcs = record.handleProcs;
    if (parameters->descriptor && handleProcs && handleProcs->numHandleProcs >= 2 && handleProcs->disposeProc) {
        handleProcs->disposeProc(reinterpret_cast<Handle>(parameters->descriptor));
        // Cleared so that nobody reaches the disposed handle through the record.
        parameters->descriptor = nullptr;
    }
    return parameters->playInfo;
}

void WriteScriptParameters(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    PIDescriptorParameters* parameters = globals.record->descriptorParameters;
    if (!parameters || !CanWrite(parameters->writeDescriptorProcs))
        return;
    WriteDescriptorProcs* procs = parameters->writeDescriptorProcs;
    PIWriteDescriptor token = procs->openWriteDescriptorProc();
    if (!token)
        return;
    for (int32_t k = 0; k < effect.keyCount; ++k)
        procs->putIntegerProc(token, ScriptKey(k + 1), block.effect[effect.keyWords[k]]);
    if (ComputedWordsChanged(effect, globals, block))
        for (int32_t c = 0; c < effect.computedKeyCount; ++c)
            procs->putIntegerProc(token, ComputedKey(effect, c), block.effect[effect.computedKeyWords[c]]);
    // Leaving it out is enough when it matches, because reading starts from the same opening
    // value.
    if (globals.accelerationFlag != OpeningAcceleration(globals))
        procs->putIntegerProc(token, kAccelerationKey, globals.accelerationFlag);
    PIDescriptorHandle written = nullptr;
    procs->closeWriteDescriptorProc(token, &written);
    parameters->descriptor = written;
}

}  // namespace singlefx
