// A layout document on a small canvas whose shapes the tests lay out
// directly: outline, gradient points, type and fill of each, in their files.
#pragma once

#include "CFwImage.h"
#include "LayoutFixture.h"

#include <array>
#include <cstring>
#include <vector>

namespace testing_support {

using Bgr = std::array<std::uint8_t, 3>;

class CompositorFixture : public LayoutFixture {
protected:
    static constexpr int W = 64, H = 64;

    void SetUp() override
    {
        host.width = W;
        host.height = H;
        LayoutFixture::SetUp();
        model->OnResetShapeSet();
    }

    CFwImage& canvas() { return *doc->m_pImage; }

    // Picture point of plane point (x, r).
    static platform::Point pic(int x, int r) { return {x, H - 1 - r}; }
    // The rectangle of plane columns x0..x1 and plane rows r0..r1 as a picture
    // outline (the region holds columns x0..x1 - 1 and rows r0..r1 - 1).
    static std::vector<platform::Point> planeRect(int x0, int r0, int x1, int r1)
    {
        return {pic(x0, r0), pic(x1, r0), pic(x1, r1), pic(x0, r1)};
    }
    static platform::PolygonRegion planeRegion(int x0, int r0, int x1, int r1)
    {
        return platform::PolygonRegion(std::vector<platform::Point>{{x0, r0}, {x1, r0}, {x1, r1}, {x0, r1}});
    }

    // Adds a shape on top (it becomes current) and writes its file. Gradient
    // points are given in plane rows with grey colours.
    int addShape(const std::vector<platform::Point>& outline, int type, DocColor fill,
                 const std::vector<platform::Point>& gradientPlane = {}, const std::vector<int>& greys = {})
    {
        model->AddNewShape();
        const int k = doc->m_nCurShape;
        setGeometry(k, outline, gradientPlane, greys);
        const auto at = static_cast<std::size_t>(k);
        model->m_shapeGradientType[at] = type;
        model->m_shapeRed[at] = fill.red;
        model->m_shapeGreen[at] = fill.green;
        model->m_shapeBlue[at] = fill.blue;
        model->WritePointSetFile(k);
        return k;
    }
    void setGeometry(int k, const std::vector<platform::Point>& outline,
                     const std::vector<platform::Point>& gradientPlane, const std::vector<int>& greys)
    {
        (void)k;
        model->ClearCurrentOutline();
        model->ClearGradientPoints();
        for (const platform::Point& p : outline)
            model->AppendOutlinePoint(p.x, p.y, 0, 0, 0, 0);
        for (std::size_t i = 0; i < gradientPlane.size(); ++i) {
            const auto g = static_cast<std::uint8_t>(i < greys.size() ? greys[i] : 0);
            model->AppendGradientPoint(gradientPlane[i].x, H - 1 - gradientPlane[i].y, g, g, g);
        }
    }
    // Makes shape k current as the list selection does.
    void makeCurrent(int k)
    {
        host.SetListSel(host.GetListItemCount() - k - 1);
        model->OnSelchangeList();
    }

    static Bgr at(const Plane& p, int x, int r)
    {
        const std::uint8_t* q = p.row(r) + 3 * x;
        return {q[0], q[1], q[2]};
    }
    static void fillPlane(Plane& p, Bgr c)
    {
        for (int r = 0; r < p.height(); ++r)
            for (int x = 0; x < p.width(); ++x)
                std::memcpy(p.row(r) + 3 * x, c.data(), 3);
    }
    static bool samePlanes(const Plane& a, const Plane& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
    }
};

} // namespace testing_support
