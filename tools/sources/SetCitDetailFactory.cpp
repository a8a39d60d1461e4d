/*
 * Keeps one replaceable maker for the whole program, empty at first; New builds the real dialog as
 * long as it is empty.
 */
#include "tools/sources/SetCitDetailFactory.h"

#include "tools/sources/frmSetCitDetail.h"

namespace SetCitDetailFactory
{

namespace
{
Maker& maker()
{
    static Maker current;
    return current;
}
} // namespace

void SetMaker(Maker value)
{
    maker() = std::move(value);
}

std::unique_ptr<ISetCitDetail> New(QWidget* owner)
{
    if (maker())
        return maker()(owner);
    return std::make_unique<frmSetCitDetail>(owner);
}

} // namespace SetCitDetailFactory
