// The composer's form as it starts for a post, a day or nothing, and what a delivery fills in.
import { jourIso } from "../../kit";
import { decouperLegende, type Legendes } from "./legende";
import type { Post } from "../../donnees/lignes";
import type { Quand } from "./enregistrement";

export interface Version {
  nom: string;
  images: string[];
}

export interface EtatLegendes {
  commune: string;
  legendes: Legendes;
  separees: boolean;
}

/** A caption spread over the networks: one per network when their parts differ, else one for all. */
export function repartirLegende(legende: string, reseaux: readonly string[]): EtatLegendes {
  const parties = decouperLegende(legende, reseaux);
  const textes = reseaux.map((r) => parties[r]);
  if (textes.length > 1 && textes.some((t) => t !== textes[0])) return { commune: textes[0], legendes: parties, separees: true };
  return { commune: textes[0] ?? legende.trim(), legendes: parties, separees: false };
}

function deuxChiffres(n: number): string {
  return String(n).padStart(2, "0");
}

export interface Depart extends EtatLegendes {
  reseaux: string[];
  medias: string[];
  nom: string;
  story: boolean;
  quand: Quand;
  valider: boolean;
  jour: string;
  heure: string;
  assigne: string | null;
}

const HEURE_PAR_DEFAUT = "18:00";

export function depart(
  post: Post | null,
  jour: string | undefined,
  sujetInitial: string | undefined,
  userId: string | null,
  maintenant = new Date(),
): Depart {
  const reseaux = post?.reseaux?.length ? [...post.reseaux] : ["instagram"];
  const repartie = post?.legende ? repartirLegende(post.legende, reseaux) : null;
  const legendes: EtatLegendes = repartie?.separees
    ? repartie
    : { commune: post?.legende || sujetInitial || "", legendes: {}, separees: false };
  const statut = post?.statut;
  const quand: Quand =
    !post || statut === "programme" || statut === "a_valider" ? "programmer" : statut === "publie" ? "maintenant" : "brouillon";
  let quandJour: string;
  let quandHeure = HEURE_PAR_DEFAUT;
  if (post?.programme_le) {
    const d = new Date(post.programme_le);
    quandJour = jourIso(d);
    quandHeure = `${deuxChiffres(d.getHours())}:${deuxChiffres(d.getMinutes())}`;
  } else if (jour) {
    quandJour = jour;
  } else {
    const demain = new Date(maintenant);
    demain.setDate(demain.getDate() + 1);
    quandJour = jourIso(demain);
  }
  return {
    ...legendes,
    reseaux,
    medias: post?.images ? [...post.images] : [],
    nom: post?.titre ?? "",
    story: post?.format === "story",
    quand,
    valider: statut === "a_valider",
    jour: quandJour,
    heure: quandHeure,
    assigne: post ? post.assigne : userId,
  };
}

/** What a caller (the creation page) puts into the form: every field is optional. */
export interface Remplissage {
  medias?: string[];
  extras?: string[];
  versions?: Version[];
  story?: boolean;
  titre?: string;
  legende?: string;
}

export interface PontComposeur {
  remplir: (valeurs: Remplissage) => void;
  reseaux: string[];
  medias: string[];
}
