/*
 * The host interface of the filter plug-ins: the record a host hands to a
 * module's entry, the callbacks it offers and the registration record a
 * module exports. One header for both kinds of plug-in and for the host.
 *
 * The layout is this project's own; field names follow the classic filter
 * interface so the plug-in code reads naturally. Everything here lives in
 * memory only: nothing of it is stored, so pointer-sized fields are fine.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- basic types ------------------------------------------------------- */

typedef int16_t OSErr;
typedef uint8_t Boolean;
typedef int32_t Fixed;    /* 16.16 */
typedef uint32_t ResType; /* four characters, first one most significant */
typedef uint32_t DescriptorKeyID;
typedef uint32_t DescType;
typedef char* Ptr;

/* A handle is an opaque block owned by the host's handle procs. */
typedef struct FxHandleRecord* Handle;

/* Pascal string: length byte, up to 255 characters. */
typedef unsigned char Str255[256];

typedef struct Point {
    int16_t v, h;
} Point;
/* Right and bottom are exclusive. */
typedef struct Rect {
    int16_t top, left, bottom, right;
} Rect;
typedef struct VPoint {
    int32_t v, h;
} VPoint;
typedef struct VRect {
    int32_t top, left, bottom, right;
} VRect;

#define FX_FOURCC(a, b, c, d)                                                                          \
    (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | \
     (uint32_t)(uint8_t)(d))

/* ---- entry, selectors, results ---------------------------------------- */

enum {
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5
};

enum {
    noErr = 0,
    filterBadParameters = -30100,
    memFullErr = -108,
    nilHandleErr = -109,
    userCanceledErr = -128,
    errPlugInHostInsufficient = -1715,  /* host lacks colour services */
    errPlugInPropertyUndefined = -30901 /* the host has no such property */
};

/* Entry of a module: PluginMain or ENTRYPOINT, both of this shape.
 * `record` is the FilterRecord, or the AboutRecord for selector 0. */
typedef void (*FxPluginEntry)(int16_t selector, void* record, intptr_t* data, int16_t* result);

/* ---- image modes ------------------------------------------------------- */

enum {
    plugInModeBitmap = 0,
    plugInModeGrayScale = 1,
    plugInModeIndexedColor = 2,
    plugInModeRGBColor = 3,
    plugInModeCMYKColor = 4,
    plugInModeHSLColor = 5,
    plugInModeHSBColor = 6,
    plugInModeMultichannel = 7,
    plugInModeDuotone = 8,
    plugInModeLabColor = 9,
    plugInModeGray16 = 10, /* 16-bit samples are 0..32768 on the host side */
    /* Sample conventions: grey 0 black; CMYK 255 (32768) means no ink;
     * Lab L 0..255 (0..32768), a and b centred on 128 (16384). */
    plugInModeRGB48 = 11,
    plugInModeLab48 = 12,
    plugInModeCMYK64 = 13
};

/* Largest host 16-bit sample. */
#define FX_HOST16_MAX 32768

/* Data layouts a plug-in may want (wantLayout). */
enum {
    piLayoutTraditional = 0,       /* interleaved */
    piLayoutRowsColumnsPlanes = 1, /* also interleaved */
    piLayoutRowsPlanesColumns = 2, /* each row holds every plane's row in turn */
    piLayoutPlanesRowsColumns = 5  /* planar */
};

/* Padding values for areas outside the image. */
enum { plugInWantsEdgeReplication = -1, plugInDoesNotWantPadding = -2, plugInWantsErrorOnBoundsException = -3 };

/* filterCase */
enum {
    filterCaseUnsupported = -1,
    filterCaseFlatImageNoSelection = 1,
    filterCaseFlatImageWithSelection = 2,
    filterCaseFloatingSelection = 3,
    filterCaseEditableTransparencyNoSelection = 4,
    filterCaseEditableTransparencyWithSelection = 5,
    filterCaseProtectedTransparencyNoSelection = 6,
    filterCaseProtectedTransparencyWithSelection = 7
};

/* ---- handle procs ------------------------------------------------------ */

typedef Handle (*NewPIHandleProc)(int32_t size);
typedef void (*DisposePIHandleProc)(Handle h);
typedef int32_t (*GetPIHandleSizeProc)(Handle h);
typedef OSErr (*SetPIHandleSizeProc)(Handle h, int32_t newSize);
typedef Ptr (*LockPIHandleProc)(Handle h, Boolean moveHigh);
typedef void (*UnlockPIHandleProc)(Handle h);
typedef void (*RecoverSpaceProc)(int32_t size);
typedef void (*DisposeRegularHandleProc)(Handle h);

/* A host fills the first numHandleProcs entries; plug-ins must not call past them. */
typedef struct HandleProcs {
    int16_t handleProcsVersion; /* 1 */
    int16_t numHandleProcs;     /* 8 when all are offered */
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
    DisposeRegularHandleProc disposeRegularHandleProc;
} HandleProcs;

#define FX_HANDLE_PROCS_COUNT 8

/* ---- scripting descriptor --------------------------------------------- */

/* A descriptor handle is a host handle: the plug-in disposes one it has
 * read with handleProcs->disposeProc((Handle)descriptor). */
typedef struct FxDescriptorRecord* PIDescriptorHandle;
typedef struct FxReadToken* PIReadDescriptor;
typedef struct FxWriteToken* PIWriteDescriptor;

enum {
    keyDialogResult = FX_FOURCC('d', 'R', 'e', 's'),
    typeText = FX_FOURCC('T', 'E', 'X', 'T'),
    typeInteger = FX_FOURCC('l', 'o', 'n', 'g')
};

typedef PIReadDescriptor (*OpenReadDescriptorProc)(PIDescriptorHandle descriptor, const DescriptorKeyID* keyArray);
typedef OSErr (*CloseReadDescriptorProc)(PIReadDescriptor token);
/* Returns false after the last item. */
typedef Boolean (*GetKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags);
typedef OSErr (*GetIntegerProc)(PIReadDescriptor token, int32_t* value);
/* The text arrives as a Pascal string. */
typedef OSErr (*GetStringProc)(PIReadDescriptor token, Str255* value);

typedef struct ReadDescriptorProcs {
    int16_t readDescriptorProcsVersion; /* 0 */
    int16_t numReadDescriptorProcs;     /* 5 */
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    GetKeyProc getKeyProc;
    GetIntegerProc getIntegerProc;
    GetStringProc getStringProc;
} ReadDescriptorProcs;

typedef PIWriteDescriptor (*OpenWriteDescriptorProc)(void);
typedef OSErr (*CloseWriteDescriptorProc)(PIWriteDescriptor token, PIDescriptorHandle* newDescriptor);
typedef OSErr (*PutIntegerProc)(PIWriteDescriptor token, DescriptorKeyID key, int32_t value);
typedef OSErr (*PutStringProc)(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* pascalText);

typedef struct WriteDescriptorProcs {
    int16_t writeDescriptorProcsVersion; /* 0 */
    int16_t numWriteDescriptorProcs;     /* 4 */
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutIntegerProc putIntegerProc;
    PutStringProc putStringProc;
} WriteDescriptorProcs;

enum { plugInDialogDontDisplay = 0, plugInDialogDisplay = 1, plugInDialogSilent = 2 };

typedef struct PIDescriptorParameters {
    int16_t descriptorParametersVersion; /* 0 */
    int16_t playInfo;                    /* plugInDialogDisplay asks for the dialog */
    int16_t recordInfo;
    PIDescriptorHandle descriptor; /* the plug-in disposes the one it read, stores the one it wrote */
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
} PIDescriptorParameters;

/* ---- colour services -------------------------------------------------- */

enum { plugIncolorServicesChooseColor = 0, plugIncolorServicesConvertColor = 1 };

enum {
    plugIncolorServicesChosenSpace = -1,
    plugIncolorServicesRGBSpace = 0,
    plugIncolorServicesHSBSpace = 1,
    plugIncolorServicesCMYKSpace = 2,
    plugIncolorServicesLabSpace = 3,
    plugIncolorServicesGraySpace = 4,
    plugIncolorServicesHSLSpace = 5,
    plugIncolorServicesXYZSpace = 6
};

typedef struct ColorServicesInfo {
    int32_t infoSize; /* sizeof(ColorServicesInfo) */
    int16_t selector;
    int16_t sourceSpace;
    int16_t resultSpace;
    Boolean resultGamutInfoValid;
    Boolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    /* RGB/HSB/HSL/Lab/Gray use the components in order; Gray uses the first.
     * Ranges are those of 8-bit image samples: RGB 0..255, CMYK 0..255 with
     * 255 no ink, Lab L 0..255 a/b 0..255 centred on 128, Gray 0..255 with
     * 255 white; HSB and HSL: hue 0..359 degrees, the others 0..255. */
    int16_t colorComponents[4];
    void* reserved;
    union {
        Str255* pickerPrompt;
        void* specialColorID;
    } selectorParameter;
} ColorServicesInfo;

typedef OSErr (*ColorServicesProc)(ColorServicesInfo* info);

/* The colour-space suite, acquired through the basic suite. */
#define kPIColorSpaceSuite "Photoshop ColorSpace Suite for Plug-ins"
#define kPIColorSpaceSuiteVersion 1

typedef struct Color8 {
    uint8_t c[4];
} Color8;
typedef struct Color16 {
    uint16_t c[4];
} Color16;

/* A model with n channels uses the last n of the four components; monitor
 * RGB output uses components 1..3. Components follow the image sample
 * conventions of the mode: 0..255 in Convert8, 0..32768 in Convert16. */
typedef OSErr (*ColorSpaceConvert8Proc)(int16_t srcSpace, int16_t dstSpace, Color8* colors, int16_t count);
typedef OSErr (*ColorSpaceConvert16Proc)(int16_t srcSpace, int16_t dstSpace, Color16* colors, int16_t count);
typedef OSErr (*ColorSpaceConvert8toMonitorRGBProc)(int16_t srcSpace, Color8* in, Color8* out, int16_t count);

typedef struct PSColorSpaceSuite1 {
    ColorSpaceConvert8Proc Convert8;
    ColorSpaceConvert16Proc Convert16;
    ColorSpaceConvert8toMonitorRGBProc Convert8toMonitorRGB;
} PSColorSpaceSuite1;

typedef int32_t SPErr;
typedef SPErr (*SPAcquireSuiteProc)(const char* name, int32_t version, const void** suite);
typedef SPErr (*SPReleaseSuiteProc)(const char* name, int32_t version);

typedef struct SPBasicSuite {
    SPAcquireSuiteProc AcquireSuite;
    SPReleaseSuiteProc ReleaseSuite;
} SPBasicSuite;

/* The action suite a plug-in asks to learn whether the target layer is a
 * smart object. Hosts without one leave the pointer null. */
typedef struct FxActionQuerySuite {
    int32_t version; /* 1 */
    /* Sets *isSmartObject to 1 when the target layer is a smart object. */
    OSErr (*targetLayerIsSmartObject)(Boolean* isSmartObject);
} FxActionQuerySuite;

/* ---- display and properties ------------------------------------------- */

typedef struct PSPixelMask {
    struct PSPixelMask* next;
    void* maskData;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t maskDescription; /* 0: 0 transparent, 255 opaque */
} PSPixelMask;

typedef struct PSPixelMap {
    int32_t version; /* 1 */
    VRect bounds;
    int32_t imageMode;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;
    void* mat;
    PSPixelMask* masks;
    int32_t maskPhaseRow;
    int32_t maskPhaseCol;
} PSPixelMap;

typedef OSErr (*DisplayPixelsProc)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                                   void* platformContext);

enum {
    propExifData = FX_FOURCC('E', 'X', 'I', 'F'),
    propTitle = FX_FOURCC('t', 'i', 't', 'l'),
    propSignature8BIM = FX_FOURCC('8', 'B', 'I', 'M')
};

typedef OSErr (*GetPropertyProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t* simpleProperty,
                                 Handle* complexProperty);
typedef OSErr (*SetPropertyProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t simpleProperty,
                                 Handle complexProperty);

typedef struct PropertyProcs {
    int16_t propertyProcsVersion; /* 1 */
    int16_t numPropertyProcs;     /* 2 */
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
} PropertyProcs;

/* ---- other callbacks --------------------------------------------------- */

typedef OSErr (*AdvanceStateProc)(void);
typedef Boolean (*TestAbortProc)(void);
typedef void (*ProgressProc)(int32_t done, int32_t total);

/* Window of the host on this platform: an opaque value, 0 when there is none. */
typedef struct PlatformData {
    intptr_t hwnd;
} PlatformData;

/* 32-bit coordinates for documents larger than 32767 pixels. */
typedef struct BigDocumentStruct {
    int32_t PluginUsing32BitCoordinates;
    VPoint imageSize32;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
    VRect maskRect32;
    VPoint floatCoord32;
    VPoint wholeSize32;
} BigDocumentStruct;

/* ---- the filter record ------------------------------------------------ */

typedef struct FilterRecord {
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;

    Point imageSize;
    int16_t planes;
    Rect filterRect;
    uint8_t background[4];
    uint8_t foreground[4];
    int32_t maxSpace;
    int32_t bufferSpace;

    Rect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    Rect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;

    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;

    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect maskRect;
    void* maskData;
    int32_t maskRowBytes;

    int16_t imageMode;
    Fixed imageHRes;
    Fixed imageVRes;

    AdvanceStateProc advanceState;
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16_t wantLayout;
    int16_t filterCase;
    int16_t dummyPlaneValue;

    Boolean wantsAbsolute;
    uint32_t hostSig;
    PlatformData* platformData;

    HandleProcs* handleProcs;
    ColorServicesProc colorServices;
    DisplayPixelsProc displayPixels;
    PropertyProcs* propertyProcs;

    Fixed inputRate;
    Fixed maskRate;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;

    int16_t inTileHeight;
    int16_t inTileWidth;
    int16_t outTileHeight;
    int16_t outTileWidth;
    int16_t maskTileHeight;
    int16_t maskTileWidth;

    /* Steps between samples; 0 means "as interleaved data" and must be accepted. */
    int32_t inColumnBytes;
    int32_t inPlaneBytes;
    int32_t outColumnBytes;
    int32_t outPlaneBytes;

    int16_t inLayerPlanes;
    int16_t inTransparencyMask;
    int16_t inLayerMasks;
    int16_t inInvertedLayerMasks;
    int16_t inNonLayerPlanes;

    PIDescriptorParameters* descriptorParameters;
    SPBasicSuite* sSPBasic;
    FxActionQuerySuite* actionQuery;

    BigDocumentStruct* bigDocumentData;
    int16_t depth; /* bits per sample: 8 or 16 */
} FilterRecord;

/* Handed to selector 0 in place of the filter record. */
typedef struct AboutRecord {
    PlatformData* platformData;
    SPBasicSuite* sSPBasic;
} AboutRecord;

/* ---- registration record exported by every module ---------------------- */

/* Bit per image mode in FxRegistration.supportedModes. */
#define FX_MODE_BIT(mode) (1u << (mode))

enum { kFxKindFilter = FX_FOURCC('8', 'B', 'F', 'M') };

/* One scripting key of the terminology. */
typedef struct FxTerminologyKey {
    uint32_t key;     /* 'par1', 'dRes' ... */
    uint32_t type;    /* typeInteger, typeText */
    const char* name; /* shown to the user */
} FxTerminologyKey;

enum { kFxFlagInputMattedOnWhite = 1u << 0, kFxFlagBigDocument = 1u << 1 };

typedef struct FxRegistration {
    uint32_t version;      /* FX_REGISTRATION_VERSION */
    uint32_t kind;         /* kFxKindFilter */
    const char* entryName; /* "PluginMain" or "ENTRYPOINT" */
    const char* menuName;
    const char* category;
    uint32_t supportedModes; /* FX_MODE_BIT per mode */
    const char* enableInfo;  /* rule that enables the menu item */
    uint32_t flags;
    /* scripting terminology */
    uint32_t eventClass;
    uint32_t eventId;
    const char* description;
    uint32_t keyCount;
    const FxTerminologyKey* keys;
} FxRegistration;

#define FX_REGISTRATION_VERSION 1u
/* Every module exports one record under this symbol name. */
#define FX_REGISTRATION_SYMBOL "FxPluginRegistration"

#ifdef __cplusplus
}
#endif
