#include "ShapeHost.h"

#include "CDextrelDoc.h"

namespace {

ShapeHost g_defaultHost;
ShapeHost* g_host = nullptr;

} // namespace

ShapeHost::~ShapeHost() = default;

std::optional<DocColor> ShapeHost::chooseColor(const DocColor& initial)
{
    (void)initial;
    return std::nullopt;
}

std::optional<std::string> ShapeHost::askSaveFileName(const std::string&, const std::string&, const std::string&, bool)
{
    return std::nullopt;
}

std::optional<std::string> ShapeHost::askOpenFileName(const std::string&, const std::string&)
{
    return std::nullopt;
}

void setShapeHost(ShapeHost* host)
{
    g_host = host;
}

ShapeHost& shapeHost()
{
    return g_host ? *g_host : g_defaultHost;
}
