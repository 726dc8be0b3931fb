// The affine transform's inverse and composition.
#include "geo2/engine/operations/affine.h"

namespace Zav::geo2 {

std::unique_ptr<transform> affine::inverse() const
{
    return std::make_unique<affine>(inverse_matrix(matrix_));
}

affine compose(const affine& a, const affine& b) noexcept
{
    return affine(compose(a.matrix(), b.matrix()));
}

}  // namespace Zav::geo2
