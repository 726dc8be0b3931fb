// A field of the layout is read and written on a record of this process's
// memory only. Broken: the field is written at an address, which could be a
// view's.
#include "foundation/ipc/ipc_buffer_layout.h"

std::uint32_t Change(void* place)
{
    IpcBlockDescriptor d{};
#if !defined(ZAV_BREAK_RULE)
    static_cast<void>(place);
    Zav::IpcLayout::Descriptor::kSize.Write(d, 7);
    return Zav::IpcLayout::Descriptor::kSize.Read(d);
#elif ZAV_BREAK_RULE == 1
    Zav::IpcLayout::Descriptor::kSize.Write(place, 7);
    return d.size;
#elif ZAV_BREAK_RULE == 2
    return Zav::IpcLayout::Descriptor::kSize.Read(static_cast<const void*>(place));
#endif
}
