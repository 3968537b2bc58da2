// The file dialog that shows the size of the edited picture and the size and
// colour depth of the selected BMP file below the standard controls (static
// texts with the object names "1056", "1055" and "1057").
#pragma once

#include <QFileDialog>

#include <optional>
#include <string>

class QLabel;

// "現在編集中の画像サイズは    Width = <w> pixels , Length = <h> pixels"
std::string editedSizeText(int width, int height);
// The texts of 1055 and 1057 for the file at path: nothing when it cannot be
// opened or its two headers cannot be read; depth nothing for a bit count
// outside 1, 4, 8, 16, 24, 32 (the text stays as it was).
struct SelectedFileTexts {
    std::string size;
    std::optional<std::string> depth;
};
std::optional<SelectedFileTexts> selectedFileTexts(const std::string& path);

// "desc|pattern|...||" filters as Qt name filters.
QStringList nameFiltersFrom(const QString& filter);

class CCustomFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // editedWidth / editedHeight: the document's current picture.
    CCustomFileDialog(bool open, const QString& defaultExtension, const QString& fileName, const QString& filter,
                      int editedWidth, int editedHeight, QWidget* parent = nullptr);

    // The selected path changed.
    void OnFileNameChange(const QString& path);

private:
    QLabel* edited_;
    QLabel* selectedSize_;
    QLabel* selectedDepth_;
};
