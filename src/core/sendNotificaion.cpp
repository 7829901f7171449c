/*
 * Both overloads hand the event by reference to the facade's dispatcher.
 */
#include "core/sendNotificaion.hpp"

#include "main/getFacade.hpp"

void sendNotificaion(ObjectEvent& event) {
    getFacade().sendNotification(event);
}
void sendNotificaion(ObjectEvent&& event) {
    getFacade().sendNotification(event);
}
