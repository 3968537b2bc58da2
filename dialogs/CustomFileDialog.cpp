#include "CustomFileDialog.h"

#include <QGridLayout>
#include <QLabel>

#include <cstdio>
#include <cstdint>

std::string editedSizeText(int width, int height)
{
    return "現在編集中の画像サイズは    Width = " + std::to_string(width) + " pixels , Length = " +
           std::to_string(height) + " pixels";
}

std::optional<SelectedFileTexts> selectedFileTexts(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    unsigned char h[54];
    const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
    std::fclose(f);
    if (!read)
        return std::nullopt;
    auto le32 = [&](int at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(h[at]) | static_cast<std::uint32_t>(h[at + 1]) << 8 |
                                         static_cast<std::uint32_t>(h[at + 2]) << 16 |
                                         static_cast<std::uint32_t>(h[at + 3]) << 24);
    };
    SelectedFileTexts texts;
    texts.size = "選択されている画像サイズは   Width = " + std::to_string(le32(18)) + " pixels , Length = " +
                 std::to_string(le32(22)) + " pixels";
    switch (h[28] | h[29] << 8) {
    case 1: texts.depth = "2色：非対応形式です。"; break;
    case 4: texts.depth = "16色：非対応形式です。"; break;
    case 8: texts.depth = "256色：対応形式です。"; break;
    case 16: texts.depth = "32000色：非対応形式です。"; break;
    case 24: texts.depth = "24ビット色：対応形式です。"; break;
    case 32: texts.depth = "32ビット色：非対応形式です。"; break;
    default: break;
    }
    return texts;
}

QStringList nameFiltersFrom(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of the description.
        filters << (parts[i].endsWith(QLatin1Char(')')) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + ')');
    }
    return filters;
}

CCustomFileDialog::CCustomFileDialog(bool open, const QString& defaultExtension, const QString& fileName,
                                     const QString& filter, int editedWidth, int editedHeight, QWidget* parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog, true); // the extra texts need Qt's own dialog
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open)
        setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(defaultExtension);
    setNameFilters(nameFiltersFrom(filter));
    if (!fileName.isEmpty())
        selectFile(fileName);
    edited_ = new QLabel(QString::fromStdString(editedSizeText(editedWidth, editedHeight)), this);
    edited_->setObjectName(QStringLiteral("1056"));
    selectedSize_ = new QLabel(this);
    selectedSize_->setObjectName(QStringLiteral("1055"));
    selectedDepth_ = new QLabel(this);
    selectedDepth_->setObjectName(QStringLiteral("1057"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(edited_, row, 0, 1, grid->columnCount());
        grid->addWidget(selectedSize_, row + 1, 0, 1, grid->columnCount());
        grid->addWidget(selectedDepth_, row + 2, 0, 1, grid->columnCount());
    }
    connect(this, &QFileDialog::currentChanged, this, &CCustomFileDialog::OnFileNameChange);
}

void CCustomFileDialog::OnFileNameChange(const QString& path)
{
    const auto texts = selectedFileTexts(path.toStdString());
    if (!texts)
        return;
    selectedSize_->setText(QString::fromStdString(texts->size));
    if (texts->depth)
        selectedDepth_->setText(QString::fromStdString(*texts->depth));
}
