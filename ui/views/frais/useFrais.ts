// The expense page's data: the notes the caller sees, the settings and the firm's contacts.
import { useLignes } from "../../donnees";
import { useContexte } from "../../kit";
import type { NoteFrais } from "./modele";

interface ReglagesFrais {
  entreprise_id: string;
  valideurs: string[] | null;
}

interface ContactCourt {
  id: string;
  nom: string | null;
  societe: string | null;
}

export interface DonneesFrais {
  moi: string;
  valideur: boolean;
  notes: NoteFrais[];
  reglages: ReglagesFrais | null;
  contacts: ContactCourt[];
  charge: boolean;
  nomPersonne: (id: string | null | undefined) => string;
  nomContact: (id: string | null | undefined) => string;
}

export function useFrais(): DonneesFrais {
  const { entreprise, session, admin, membres } = useContexte();
  const moi = session?.user?.id ?? "";
  const e = entreprise?.id;
  const n = useLignes<NoteFrais>("notes_frais", e, { ordre: "date", desc: true, limite: 10_000 });
  const r = useLignes<ReglagesFrais>("frais_reglages", e);
  const c = useLignes<ContactCourt>("contacts", e, { colonnes: "id, nom, societe, type", ordre: "nom", limite: 10_000 });
  const reglages = r.lignes[0] ?? null;
  return {
    moi,
    valideur: admin || (reglages?.valideurs ?? []).includes(moi),
    notes: n.lignes,
    reglages,
    contacts: c.lignes,
    charge: n.charge && r.charge,
    nomPersonne: (id) => {
      const m = membres.find((x) => x.user_id === id);
      return m?.profils?.nom?.trim() || m?.profils?.email || "Sans nom";
    },
    nomContact: (id) => {
      const x = id ? c.lignes.find((k) => k.id === id) : undefined;
      return x ? x.nom || x.societe || "" : "";
    },
  };
}
