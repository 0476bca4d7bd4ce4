#pragma once

// Names a control after its member, so that the language binding and the tests find it:
// VU_NAME(Edit_saisie) gives it the object name "Edit_saisie".
#define VU_NAME(control) (control)->setObjectName(QStringLiteral(#control))
