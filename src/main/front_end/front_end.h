#pragma once
// The front end's modal screens in the running program: they answer the modal
// loop's pause codes, the scene drawing's modal layer and the keyboard's text
// hooks.

void installFrontEnd();
void removeFrontEnd();
