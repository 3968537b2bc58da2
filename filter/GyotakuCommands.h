// Velloq's gyotaku commands: ID_GYOTAKU_TRANSPARENT 透明感のある魚拓 and
// ID_GYOTAKU_PAINTED 絵画風の魚拓 on the menu, ID_GYOTAKU_CRYSTAL クリスタル,
// ID_GYOTAKU_BLACK_LIGHT ブラックライト and ID_GYOTAKU_METALLIC メタリックな魚拓 as commands
// only. Each asks "魚拓の設定" in its mode (Cancel: nothing happens), then runs one
// edit step of Velloq's step template.
#pragma once

#include <vector>

class CDextrelDoc;

namespace platform {
class CommandTable;
}

void OnTransparentGyotaku(CDextrelDoc& doc);
void OnPaintedGyotaku(CDextrelDoc& doc);
void OnCrystalGyotaku(CDextrelDoc& doc);
void OnBlackLightGyotaku(CDextrelDoc& doc);
void OnMetallicGyotaku(CDextrelDoc& doc);

// The sharpening kernel of the painted gyotaku for g = 1 to 5: (2g + 1)^2
// weights floor(8 - sqrt(dx^2 + dy^2) + 0.5), rows dy = -g first.
std::vector<short> gyotakuSharpenKernel(int g);

// Adds the five commands, with the effect commands' update handler (a
// picture, composite mode off), to the frame's table.
void registerGyotakuCommands(platform::CommandTable& commands);
