/*
 * Gives PreviewBuffer's Render and ExtractChannel empty bodies: calling them changes nothing.
 */
#include <wx/image.h>

#include "PreviewBuffer.h"

void PreviewBuffer::Render(wxImage&, const IPMRect&, int32_t, int32_t, int32_t) {}

void PreviewBuffer::ExtractChannel(void*, int32_t, int32_t, const IPMRect&, int32_t, int32_t, int32_t) {}
