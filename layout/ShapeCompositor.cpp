// The compositor's entries as the shape model calls them. They paint nothing
// yet: the three-layer canvas cache and the shape renderers fill them in.
#include "ShapeModel.h"

void ShapeModel::CompositeShapes(int index)
{
    (void)index;
}

void ShapeModel::CompositeShapesAbove(int index)
{
    (void)index;
}

void ShapeModel::RenderBaseShape() {}

void ShapeModel::RenderCurrentShape() {}
