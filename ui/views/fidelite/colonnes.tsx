// The columns the loyalty page's tables share: the customer, his last visit and how to reach him.
import { useState } from "react";
import { Avatar, Cellule, dateCourte, Icone, type Colonne } from "../../kit";
import { estPortable, joursDepuis, nomClient, type FicheFidelite } from "./regles";
import styles from "./fidelite.module.css";

export function jourRelatif(date: string | null): string {
  if (!date) return "—";
  const n = joursDepuis(date);
  return n === 0 ? "aujourd'hui" : n === 1 ? "hier" : `il y a ${n} j`;
}

export const colonneClient: Colonne<FicheFidelite> = {
  titre: "Client",
  rendu: (f) => (
    <Cellule
      vignette={<Avatar nom={nomClient(f.c)} taille={32} />}
      titre={nomClient(f.c)}
      sous={f.c.email || f.c.telephone || "Sans coordonnées"}
    />
  ),
  tri: (f) => nomClient(f.c).toLowerCase(),
  export: (f) => nomClient(f.c),
};

export const colonneDerniere = (tri: (f: FicheFidelite) => string | number = (f) => f.dernier ?? ""): Colonne<FicheFidelite> => ({
  titre: "Dernière visite",
  rendu: (f) => (f.dernier ? `${dateCourte(f.dernier)} · ${jourRelatif(f.dernier)}` : "—"),
  tri,
  export: (f) => (f.dernier ?? "").slice(0, 10),
});

export const colonneMoyen: Colonne<FicheFidelite> = {
  titre: "Moyen",
  rendu: (f) => {
    const tel = f.c.telephone ?? "";
    const portable = tel && estPortable(tel);
    return (
      <span className={styles.moyens}>
        <span className={f.c.email ? undefined : styles.eteint} title={f.c.email || "Pas d'e-mail"}>
          <Icone nom="mail" taille={15} />
        </span>
        <span
          className={portable ? undefined : styles.eteint}
          title={tel ? (portable ? tel : `${tel} (pas un portable)`) : "Pas de téléphone"}
        >
          <Icone nom="bulle" taille={15} />
        </span>
      </span>
    );
  },
};

export const rechercheFiche = (f: FicheFidelite) => [nomClient(f.c), f.c.email ?? "", f.c.telephone ?? ""].join(" ");

/** The instant the page was shown, for the figures of the last days. */
export function useMaintenant(): number {
  const [maintenant] = useState(() => Date.now());
  return maintenant;
}
