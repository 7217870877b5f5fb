// The full-window frame of the account card.
import type { ReactNode } from "react";
import { Bouton } from "../kit";
import { LogoAppli } from "./identite";
import { ouvrirPageLegale } from "./pageLegale";
import styles from "./compte.module.css";

export function CadreCompte({ children, onRevoir }: { children: ReactNode; onRevoir: () => void }) {
  return (
    <div className={styles.cadreCompte}>
      <div className={styles.cadreHalo} />
      <div className={styles.cadreCentre}>
        <LogoAppli hauteur={34} />
        {children}
      </div>
      <footer className={styles.cadrePied}>
        <Bouton variante="discret" onClick={onRevoir}>
          Revoir la présentation
        </Bouton>
        <Bouton variante="discret" onClick={() => void ouvrirPageLegale("cgu")}>
          Conditions d'utilisation
        </Bouton>
        <Bouton variante="discret" onClick={() => void ouvrirPageLegale("confidentialite")}>
          Confidentialité
        </Bouton>
      </footer>
    </div>
  );
}
