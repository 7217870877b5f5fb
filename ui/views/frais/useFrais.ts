// The expense page's data: the notes the caller sees, the settings and the firm's contacts.
import { useLignes } from "../../donnees";
import { useContexte } from "../../kit";
import type { NoteFrais } from "../../donnees/lignes";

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
  /** The caller is the firm's only admin: nobody else could validate his own notes, so he may. */
  validePropres: boolean;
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
  const n = useLignes<NoteFrais>("notes_frais", e, { ordre: "date", desc: true });
  const r = useLignes<ReglagesFrais>("frais_reglages", e);
  const c = useLignes<ContactCourt>("contacts", e, { colonnes: "id, nom, societe, type", ordre: "nom" });
  const reglages = r.lignes[0] ?? null;
  return {
    moi,
    valideur: admin || (reglages?.valideurs ?? []).includes(moi),
    validePropres: admin && membres.every((m) => m.role !== "admin" || m.user_id === moi),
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

/** A sent note the caller may validate: another's, or his own when he is the only admin. */
export function aValider(f: Pick<DonneesFrais, "moi" | "valideur" | "validePropres">, n: Pick<NoteFrais, "user_id" | "statut">): boolean {
  return f.valideur && n.statut === "envoyee" && (n.user_id !== f.moi || f.validePropres);
}
