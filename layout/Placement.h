// The layout program's two screen changes: on to the filter program with the
// placement record "wbx_size.tmp", and back to the cut-out program.
#pragma once

#include "PlacementRecord.h"

#include <functional>

class CDextrelDoc;
class ShapeModel;

// What the view contributes to the record.
struct PlacementView {
    double totalRotation = 0.0;  // radians
    int canvasWidth = 0, canvasHeight = 0;
};

// The record of the current shape now; sets the model's m_ptOutlineCentre and
// m_dCurrentAngle. Reference indices that the current outline does not hold
// give 0.0 for the current distance and angle.
PlacementRecord MakePlacementRecord(ShapeModel& model, const PlacementView& view);

// Command ID_GO_TO_EDIT_SCREEN: replaces the record file, then starts the
// filter program ("フィルターを起動できません。" when it does not start). A record that
// cannot be written says so and starts nothing. True when the program started.
bool OnGoToEditScreen(ShapeModel& model, const PlacementView& view, const std::function<bool()>& startFilter);
// Enabled once the fish was imported (also when it came without points).
bool OnUpdateGoToEditScreen(const CDextrelDoc& doc);

// Command ID_GO_TO_CUTOUT_SCREEN: starts the cut-out program ("切抜き画面に戻れません。"
// when it does not start), then closes the layout program in every case.
void OnBackToCutOutScreen(const std::function<bool()>& startCutout, const std::function<void()>& closeProgram);
