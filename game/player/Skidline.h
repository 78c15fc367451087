// Dark trails behind chosen points of a vehicle (its wheels) for a given
// time; they scroll away with the road and are removed once behind the player.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class LineRenderer;
class Material;

class Skidline : public Component {
public:
    float minDist = 0.5f;               // 0.5, world units between trail points
    std::shared_ptr<Material> mat;      // the trails' material
    float width = 0.15f;                // 0.15, trail width; points are lifted by half of it
    std::vector<Ref<Transform>> points; // trail points (collected from the descendants on the first frame)
    std::vector<Ref<LineRenderer>> lineRenderers;  // one trail per point while trails exist

    void Start() override;
    void Update() override;

    // Starts trails for `time` seconds (a call while drawing changes nothing).
    void ShowSkidlines(float time);
    // Animation-event form: the event's text parameter holds the seconds
    // (bad text: logged once, no trails).
    void ShowSkidlinesEvent(const std::string& seconds);

    static void Reflect(Reflector<Skidline>& r);

private:
    void StopLining();
    void RemoveTrails();
    bool isLining = false;
    bool lineExists = false;
};

}  // namespace up
