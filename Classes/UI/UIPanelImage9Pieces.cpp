#include "UI/UIPanelImage9Pieces.h"

#include "UI/UIDrawing.h"

UIPanelImage9Pieces::UIPanelImage9Pieces(std::string_view name) : UIPanelImage(name) {}

void UIPanelImage9Pieces::DrawSelf(UIPoint at) {
    if (const RC_TEXTURE* piece = GetTexture()) {
        UIDrawing::DrawNinePiece(*piece, {at.x, at.y, GetSize().width, GetSize().height}, border_,
                                 DrawTint());
    }
}
