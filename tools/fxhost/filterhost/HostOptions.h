// The options of one run: what the command line set, read by the host
// (its test switches) and by the command line (files, metadata).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "imagefile/ImageFile.h"

namespace fxhost {

struct HostOptions {
    std::string module;
    std::string input;
    std::string output;  // empty: no image is written
    // The output's format, chosen once from its name; nullptr for none or
    // an unknown one.
    const Codec* outputCodec = nullptr;

    bool replay = false;
    std::optional<int16_t> mode;
    std::optional<std::array<int32_t, 4>> filterRect;  // x, y, w, h
    std::string maskFile;
    double resolution = 0;  // 0: from the file, else 72
    std::string exifFile;
    bool stripMetadata = false;
    bool keepOrientation = false;
    std::optional<std::string> title;
    std::string logFile;
    double maxMegapixels = kDefaultMaxMegapixels;
    int threads = 0;  // 0: every core the process may use
    WriteOptions write;
    enum class Progress { Auto, On, Off } progress = Progress::Auto;

    int rowPad = 0;
    int misalign = 0;
    bool zeroStrides = false;
    bool noBigDoc = false;
    bool noAlternateLayouts = false;
    // The tile size the host offers: a module that reads in blocks of it
    // makes a request a block, and each request is a round of the pool.
    int tileWidth = 1024;
    int tileHeight = 1024;
    int abortAfter = -1;  // -1: never
    int failAdvance = 0;  // 0: never
    int failAlloc = 0;    // 0: never
    int handleProcs = 8;
    bool noColourServices = false;
    bool noColourSpaceSuite = false;
    std::optional<std::array<int, 3>> pickColour;
    bool pickCancel = false;
    bool noScripting = false;
    std::optional<int16_t> playInfo;
    // Not the layer host's '8BIM': fxhost has no layers, so the module keeps
    // its brush and new-layer results to itself and OK renders.
    uint32_t hostSig = 0x46584853;  // 'FXHS'

    std::string paramsIn, paramsOut;
    std::string dataIn, dataOut;
    std::string descriptorIn, descriptorOut;
};

}  // namespace fxhost
