// Fuzz target of the dialog template reader: any bytes are read as an
// extended dialog template; a refusal is the expected outcome for damage,
// never a read past the end.
#include <cstddef>
#include <cstdint>

#include "platform/mfc/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto dialog = Zav::platform::ParseDialogTemplate(data, size);
    if (dialog) {
        std::size_t total = dialog->caption.size() + dialog->face.size();
        for (const auto& item : dialog->items)
            total += item.text.size() + item.class_name.size();
        (void)total;
    }
    return 0;
}
