#include "engine/ui/text.h"

namespace th {

void Text::describe(TypeInfo<Text>& t) {
    describe_graphic(t);
    t.field("text", &Text::text);
    t.field("font_size", &Text::font_size); // pixels; default 14
    t.field("alignment", &Text::alignment); // "upper_left" ... "lower_right"; default "upper_left"
}

void TextMesh::describe(TypeInfo<TextMesh>& t) {
    describe_graphic(t);
    t.field("text", &TextMesh::text);
    t.field("font_size", &TextMesh::font_size); // pixels; default 32
    t.field("alignment", &TextMesh::alignment); // default "middle_center"
}

} // namespace th
