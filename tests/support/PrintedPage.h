// A printed PDF page read back as a picture (pdftoppm at 30 dpi), with the
// area that holds print: everything that is not the paper's white.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testing_support {

struct PrintedPage {
    QImage page;     // null when the PDF could not be turned into a picture
    QRect printed;  // empty when the page is blank
};

// stem: where the picture is written (stem + ".png").
inline PrintedPage readPrintedPage(const QString& pdf, const QString& stem)
{
    PrintedPage result;
    if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                                        QStringLiteral("-singlefile"), pdf, stem}) != 0)
        return result;
    result.page = QImage(stem + QStringLiteral(".png"));
    for (int y = 0; y < result.page.height(); ++y)
        for (int x = 0; x < result.page.width(); ++x)
            if ((result.page.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                result.printed |= QRect(x, y, 1, 1);
    return result;
}

} // namespace testing_support
