// The shell's self-update and process modules, and the progress arithmetic of a download.
import { commandesNatives, type MiseAJour } from "../../donnees";
import { ecouter } from "../../plateforme/pont";

export type { MiseAJour };

export type EvenementProgression =
  | { event: "Started"; data?: { contentLength?: number | null } }
  | { event: "Progress"; data?: { chunkLength?: number } }
  | { event: "Finished" };

export const EVENEMENT_PROGRESSION = "mise-a-jour-progression";
export const INTERVALLE_VERIFICATION_MS = 21_600_000;

export interface Progression {
  total: number;
  recu: number;
  pourcent: number;
}

export const PROGRESSION_INITIALE: Progression = { total: 0, recu: 0, pourcent: 0 };

export function avancer(p: Progression, e: EvenementProgression): Progression {
  if (e.event === "Started") return { ...p, total: e.data?.contentLength ?? 0 };
  if (e.event === "Progress") {
    const recu = p.recu + (e.data?.chunkLength ?? 0);
    return { ...p, recu, pourcent: p.total > 0 ? Math.round((recu * 100) / p.total) : p.pourcent };
  }
  return p;
}

export async function verifierMiseAJour(): Promise<MiseAJour | null> {
  const reponse = await commandesNatives.systeme.chercherMiseAJour();
  return reponse && typeof reponse.version === "string" ? reponse : null;
}

/** Downloads and installs the update, passing each progress event of this download to `suivre`. */
export async function installerMiseAJour(maj: MiseAJour, suivre: (e: EvenementProgression) => void): Promise<void> {
  const arreter = ecouter(EVENEMENT_PROGRESSION, (charge) => {
    const e = charge as (EvenementProgression & { rid?: number }) | null;
    if (e && (e.rid === undefined || e.rid === maj.rid)) suivre(e);
  });
  try {
    await commandesNatives.systeme.installerMiseAJour(maj.rid);
  } finally {
    arreter();
  }
}

export function redemarrer(): Promise<unknown> {
  return commandesNatives.systeme.redemarrer();
}
