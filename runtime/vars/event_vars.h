// The per-event variables whose accessors compute something; every other per-event variable
// loads or stores one body word by the plain rules. Used by the variable table only.
#pragma once

#include <cstdint>

namespace runtime::vars {

void SetVar_cAnimY(uint8_t* body, float value);  // moves the base cell rectangle
float GetVar_dHalfAB(const uint8_t* body);
void SetVar_dHalfAB(uint8_t* body, float value);
float GetVar_cNowSt(const uint8_t* body);  // state of the event being updated
void SetVar_cNowSt(uint8_t* body, float value);
float GetVar_cEvtID(const uint8_t* body);
float GetVar_cCentX(const uint8_t* body);  // centre offset plus current position
float GetVar_cCentY(const uint8_t* body);
void SetVar_cCentX(uint8_t* body, float value);  // stores the centre offset itself
void SetVar_cCentY(uint8_t* body, float value);
float GetVar_cCentnX(const uint8_t* body);  // centre offset plus next position
float GetVar_cCentnY(const uint8_t* body);
void SetVar_cCentnX(uint8_t* body, float value);  // moves the event so the centre lands there
void SetVar_cCentnY(uint8_t* body, float value);
float GetVar_dCentdX(const uint8_t* body);  // centre offset plus draw position
float GetVar_dCentdY(const uint8_t* body);
float GetVar_cParID(const uint8_t* body);  // absolute index of the parent
void SetVar_cParID(uint8_t* body, float value);
void SetVar_cPthEvt(uint8_t* body, float value);  // starts following a route
float GetVar_cZXnpos(const uint8_t* body);        // zoom-corrected next position
float GetVar_cZYnpos(const uint8_t* body);
float GetVar_dZXdpos(const uint8_t* body);  // zoom-corrected draw position
float GetVar_dZYdpos(const uint8_t* body);

}  // namespace runtime::vars
