#pragma once

class QWidget;

// Keeps a widget and its children in the light look whatever the mode, for the surfaces the
// design draws white in both themes (the shared white card, the support panel): the light
// palette and the light style sheet on that subtree, so its texts and fields stay dark on
// white instead of turning white on white in the dark mode.
namespace PosLightIsland {

void apply(QWidget *widget);

} // namespace PosLightIsland
