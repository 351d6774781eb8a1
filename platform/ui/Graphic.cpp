/*
 * Finds a graphic's RectTransform by a fresh component lookup each time it is asked.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace bf {

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->getComponent<RectTransform>() : nullptr; }

}  // namespace bf
