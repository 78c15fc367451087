// Picks the main camera's background colour from one of the designer's colour
// sets: a colour somewhere between the set's top and bottom colour, at random.
// The camera shows it wherever no sky material is drawn (a solid clear, or no
// skybox); a renderer that draws a sky of its own is hidden when a set is
// applied. Nothing in the game calls it today; it is there for a look that
// wants a flat sky colour per environment instead of the gradient.
#pragma once

#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gradient.h"
#include "platform/core/Ref.h"

namespace up {

class MeshRenderer;

struct ColorSet {
    Color topColor = Color::White();     // fraction 0 of the pick
    Color bottomColor = Color::White();  // fraction 1 of the pick

    static void Reflect(Reflector<ColorSet>& r);
};

class SkyGradient : public Component {
public:
    static inline Ref<SkyGradient> instance;

    std::vector<ColorSet> colorSets;  // one per environment, in environment order
    Ref<MeshRenderer> m_Renderer;     // hidden when a set is applied; none = nothing to hide

    void Awake() override;
    // Hides m_Renderer's object; the main camera's background becomes
    // top + (bottom - top) x r, r uniform in 0..1. An index outside colorSets
    // changes nothing (logged once).
    void ApplyColorIndex(int index);

    static void Reflect(Reflector<SkyGradient>& r);
};

}  // namespace up
