// The control classes every stored definition may name: button, check box, edit field, label
// and radio group.
#pragma once

/// Registers the stock control classes once; later calls do nothing.
void RegisterStockControls();
