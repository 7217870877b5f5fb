// The payment provider as the stand-in plays it: links live in this process's memory, nothing goes
// out. A link is paid (or made unreadable) only by `marquer`, which the function serves to the
// service role alone, and only while the simulation stands in for the provider.
import { randomUUID } from "node:crypto";
import type { EtatLien, LienPaiement, Prestataire } from "./prestataire.ts";

export type EtatSimule = "attente" | "paye" | "non_verifiable" | "annule";

interface LienSimule {
  entreprise: string;
  centimes: number;
  libelle: string;
  etat: EtatSimule;
  reference: string;
}

const liens = new Map<string, LienSimule>();

const jeton = () => randomUUID().replaceAll("-", "");

export function simulation(entreprise: string): Prestataire {
  const lien = (id: string) => {
    const l = liens.get(id);
    return l && l.entreprise === entreprise ? l : null;
  };
  return {
    async creerLien(centimes, libelle): Promise<LienPaiement> {
      const id = `plink_sim_${jeton()}`;
      liens.set(id, { entreprise, centimes, libelle, etat: "attente", reference: "" });
      return { id, url: `https://paiement.vestrio.test/caisse/${id}` };
    },
    async lireLien(id): Promise<EtatLien | null> {
      const l = lien(id);
      if (!l) return null;
      return { paye: l.etat === "paye", verifiable: l.etat !== "non_verifiable", reference: l.reference };
    },
    async annulerLien(id) {
      const l = lien(id);
      if (!l) return null;
      if (l.etat !== "paye") l.etat = "annule";
      return true;
    },
  };
}

/** What the simulated customer did with a link; false for an unknown or already cancelled link. */
export function marquer(
  id: string,
  etat: "paye" | "non_verifiable",
): { ok: boolean; centimes?: number; libelle?: string; reference?: string } {
  const l = liens.get(id);
  if (!l || l.etat === "annule") return { ok: false };
  l.etat = etat;
  if (etat === "paye" && !l.reference) l.reference = `pi_sim_${jeton()}`;
  return { ok: true, centimes: l.centimes, libelle: l.libelle, reference: l.reference };
}
