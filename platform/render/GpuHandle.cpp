#include "platform/render/GpuHandle.h"

namespace up {

std::vector<GpuHandle>& GpuHandle::Garbage() {
    static std::vector<GpuHandle> g;
    return g;
}

uint32_t& GpuHandle::LiveContext() {
    static uint32_t ctx = 0;
    return ctx;
}

void GpuHandle::Release() {
    // Objects never uploaded (all the content loader makes) read no renderer state.
    if (context != 0 && ValidIn(LiveContext()) && (object || object2 || object3)) Garbage().push_back(*this);
    object = object2 = object3 = 0;
    uploadedVersion = 0;
    context = 0;
}

}  // namespace up
