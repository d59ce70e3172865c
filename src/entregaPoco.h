// The hand-over of a new well to the project and its withdrawal, with the notifications the
// views follow: code 1 once the well is in the project's list, code 2 before it is deleted.
#ifndef ENTREGAPOCO_H
#define ENTREGAPOCO_H

class Poco;
class Projeto;

void entregaPoco(Projeto* projeto, Poco* poco);
// Nothing for a null well.
void retiraPoco(Projeto* projeto, Poco* poco);

#endif
