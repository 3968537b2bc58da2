/*
 * Stores the one title in a function-local static, built on first access.
 */
#include "DocumentTitle.h"

namespace {

std::string& title()
{
    static std::string t = "名称未設定";
    return t;
}

} // namespace

const std::string& documentTitle()
{
    return title();
}

void setDocumentTitle(const std::string& t)
{
    title() = t;
}
