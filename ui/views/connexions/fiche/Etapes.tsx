// Numbered steps to follow at a provider, with a button opening its page and the fields to fill.
import type { ReactNode } from "react";
import { Bouton, Champ } from "../../../kit";
import { commandesNatives } from "../../../donnees/commandesNatives";
import type { ChampCle } from "./formulaires";
import type { Valeurs } from "./regles";
import styles from "./fiche.module.css";

export const ouvrirDansLeNavigateur = (adresse: string) => void commandesNatives.systeme.ouvrirUrl(adresse).catch(() => undefined);

export function Etapes({
  titre,
  intro,
  etapes,
  apres,
  bouton,
}: {
  titre: string;
  intro?: ReactNode;
  etapes: string[];
  /** Shown under the step of its index. */
  apres?: { index: number; contenu: ReactNode };
  bouton?: { libelle: string; adresse: string };
}) {
  return (
    <section className={styles.etapes}>
      <h4>{titre}</h4>
      {intro && <p className="doux">{intro}</p>}
      <ol>
        {etapes.map((e, i) => (
          <li key={i}>
            {e}
            {apres?.index === i && apres.contenu}
          </li>
        ))}
      </ol>
      {bouton && (
        <Bouton taille="petit" icone="lien" onClick={() => ouvrirDansLeNavigateur(bouton.adresse)}>
          {bouton.libelle}
        </Bouton>
      )}
    </section>
  );
}

export function Champs({
  champs,
  valeurs,
  onChange,
  premierActif,
}: {
  champs: ChampCle[];
  valeurs: Valeurs;
  onChange: (cle: string, valeur: string) => void;
  premierActif?: boolean;
}) {
  return (
    <div className={styles.champs}>
      {champs.map((c, i) => (
        <Champ key={c.cle} label={c.label} aide={c.aide}>
          <input
            type={c.secret ? "password" : "text"}
            name={c.cle}
            placeholder={c.placeholder}
            value={valeurs[c.cle] ?? ""}
            autoComplete="off"
            spellCheck={false}
            autoFocus={premierActif && i === 0}
            onChange={(e) => onChange(c.cle, e.target.value)}
          />
        </Champ>
      ))}
    </div>
  );
}
