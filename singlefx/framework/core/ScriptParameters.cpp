#include "ScriptParameters.h"

#include "EffectModule.h"
#include "ParameterBlock.h"
#include "PluginGlobals.h"

namespace singlefx {
namespace {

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

}  // namespace

void SetEffectDefaults(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    for (int32_t i = 0; i < effect.defaultCount && i < kEffectAreaWords; ++i)
        block.effect[i] = effect.defaults[i];
    if (effect.setsResetFlag && effect.effectWords > 0 && effect.effectWords <= kEffectAreaWords) {
        int32_t& word = block.effect[effect.effectWords - 1];
        word = int32_t((uint32_t(word) & ~0xFFu) | 1u);
    }
    if (effect.SetComputedDefaults)
        effect.SetComputedDefaults(globals, block);
}

int ReadScriptParameters(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    SetEffectDefaults(effect, globals, block);
    FilterRecord& record = *globals.record;
    PIDescriptorParameters* parameters = record.descriptorParameters;
    if (!parameters)
        return 1;
    ReadDescriptorProcs* procs = parameters->readDescriptorProcs;
    if (!CanRead(procs))
        return parameters->playInfo;

    DescriptorKeyID keys[kMaxScriptKeys + 1] = {};
    for (int32_t k = 0; k < effect.keyCount; ++k)
        keys[k] = ScriptKey(k + 1);
    PIReadDescriptor token = procs->openReadDescriptorProc(parameters->descriptor, keys);
    if (!token)
        return parameters->playInfo;

    DescriptorKeyID key = 0;
    DescType type = 0;
    int32_t flags = 0;
    while (procs->getKeyProc(token, &key, &type, &flags)) {
        for (int32_t k = 0; k < effect.keyCount; ++k) {
            if (key != keys[k])
                continue;
            // Values are taken as recorded: each effect bounds what it reads.
            int32_t value = 0;
            if (procs->getIntegerProc(token, &value) == noErr)
                block.effect[effect.keyWords[k]] = value;
            break;
        }
    }
    procs->closeReadDescriptorProc(token);
    // The descriptor we have read is ours to dispose of, with the host's
    // dispose proc wherever the host lists one.
    const HandleProcs* handleProcs = record.handleProcs;
    if (parameters->descriptor && handleProcs && handleProcs->numHandleProcs >= 2 && handleProcs->disposeProc) {
        handleProcs->disposeProc(reinterpret_cast<Handle>(parameters->descriptor));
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
    PIDescriptorHandle written = nullptr;
    procs->closeWriteDescriptorProc(token, &written);
    parameters->descriptor = written;
}

}  // namespace singlefx
