// Desktop notifications through the shell's notification module; every failure is silent.
import { commandesNatives } from "../../donnees";
import { lireVus, noterVu } from "./rappels";

async function permissionAccordee(): Promise<boolean> {
  if ((await commandesNatives.systeme.notificationsPermises()) === true) return true;
  return (await commandesNatives.systeme.demanderNotifications()) === "granted";
}

export async function notifierBureau(titre: string, corps: string): Promise<void> {
  try {
    if (await permissionAccordee()) await commandesNatives.systeme.notifier({ title: titre, body: corps });
  } catch {
    // no permission or no module: the reminder is simply not shown
  }
}

function fenetreRegardee(): boolean {
  return document.visibilityState === "visible" && document.hasFocus();
}

export interface NotificationBureau {
  id: string;
  titre: string;
  corps?: string | null;
  lue: boolean;
}

/** Shows a notification on the desktop once, unless the user is looking at the window. */
export function notifierNotification(n: NotificationBureau): void {
  const cle = `notif:${n.id}`;
  if (n.lue || cle in lireVus()) return;
  noterVu(cle);
  if (!fenetreRegardee()) void notifierBureau(n.titre, n.corps ?? "");
}
