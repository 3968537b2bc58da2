// The title of the program's one document: the name of its file without the
// extension, or "名称未設定" while it has none. The application sets it when a
// document is made, opened or saved; commands that offer a file name read it.
#pragma once

#include <string>

const std::string& documentTitle();
void setDocumentTitle(const std::string& title);
