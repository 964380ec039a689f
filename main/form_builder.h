#pragma once

class TCalc;
struct FormDefinition;

// Builds the window from its definition: window properties, then each control in table order
// with its settings, its events connected last; then lists select their items, labels size
// themselves and the tab order is laid. Runs no handler.
void BuildForm(TCalc &form, const FormDefinition &definition);
