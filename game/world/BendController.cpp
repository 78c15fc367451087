/*
 * Publishes the bend parameters as global shader values, so materials need no settings of their
 * own. Start resolves the property ids once, and Update then sends the current fields through them
 * each frame, which lets a moving origin or an edited field take effect on the next update.
 */
#include "game/world/BendController.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"

namespace up {

void BendController::Reflect(Reflector<BendController>& r) {
    r.Field("curveOrigin", &BendController::curveOrigin);
    r.Field("referenceDirection", &BendController::referenceDirection);
    r.Field("curvature", &BendController::curvature);
    r.Field("xScale", &BendController::xScale);
    r.Field("zScale", &BendController::zScale);
    r.Field("flatMargin", &BendController::flatMargin);
    r.Field("horizonWaveFrequency", &BendController::horizonWaveFrequency);
}

void BendController::Awake() { instance = Ref<BendController>(this); }

// Must run before the first Update, which publishes through these ids; until then they hold -1.
void BendController::Start() {
    curveOriginId_ = Shader::PropertyToID("_CurveOrigin");
    referenceDirectionId_ = Shader::PropertyToID("_ReferenceDirection");
    curvatureId_ = Shader::PropertyToID("_Curvature");
    scaleId_ = Shader::PropertyToID("_Scale");
    flatMarginId_ = Shader::PropertyToID("_FlatMargin");
    horizonWaveFrequencyId_ = Shader::PropertyToID("_HorizonWaveFrequency");
}

void BendController::Update() {
    scale_.x = xScale;
    scale_.z = zScale;
    Vector3 origin(0);
    // An unset reference falls back to a fixed value, and the error is logged once rather than
    // every frame.
    if (curveOrigin) origin = curveOrigin->transform().position();
    else Log::ErrorOnce("bend-origin", "BendController: curveOrigin is not set; the world bends from (0, 0, 0)");
    Vector3 ahead(0, 0, 1);
    if (referenceDirection) ahead = referenceDirection->transform().forward();
    else Log::ErrorOnce("bend-direction", "BendController: referenceDirection is not set; ahead is +z");
    Shader::SetGlobalVector(curveOriginId_, Vector4(origin, 0));
    Shader::SetGlobalVector(referenceDirectionId_, Vector4(ahead, 0));
    Shader::SetGlobalVector(scaleId_, Vector4(scale_.x, 0, scale_.z, 0));
    // The field holds a convenient large number: 50 is published as 0.0005.
    Shader::SetGlobalFloat(curvatureId_, curvature * 1e-5f);
    Shader::SetGlobalFloat(flatMarginId_, flatMargin);
    Shader::SetGlobalFloat(horizonWaveFrequencyId_, horizonWaveFrequency);
}

}  // namespace up
