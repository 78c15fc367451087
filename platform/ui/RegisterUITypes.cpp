/*
 * Binds the interface component classes to the names content uses for them, one RegisterType call
 * per class, keeping no state of its own.
 */
#include "platform/ui/RegisterUITypes.h"

#include "platform/content/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIButton.h"

namespace up {

void RegisterUITypes() {
    // The string, not the C++ class name, is the content name: a class can be renamed here freely,
    // but changing its string changes what content files have to say.
    RegisterType<Canvas>("Canvas");
    RegisterType<CanvasScaler>("CanvasScaler");
    RegisterType<CanvasGroup>("CanvasGroup");
    RegisterType<RectMask>("RectMask");
    RegisterType<RectTransform>("RectTransform");
    RegisterType<Image>("Image");
    RegisterType<RawImage>("RawImage");
    RegisterType<Text>("Text");
    RegisterType<Shadow>("Shadow");
    RegisterType<UIButton>("UIButton");
}

}  // namespace up
