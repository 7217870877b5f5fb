// The "IA & cet ordinateur" tab: the creation engine's sign-in on this computer, the image tools and
// the local work folder.
import { commandesNatives } from "../../donnees";
import { agirAvecToast, Badge, Bouton, Carte, useContexte } from "../../kit";
import { ConnexionMoteur, OutilsImages } from "../partages/outilsOrdinateur";
import styles from "./reglages.module.css";

export function OngletApp() {
  const { claude, setClaude } = useContexte();
  const connecte = claude?.connecte === true;
  const changerDeCompte = () =>
    agirAvecToast(async () => {
      await commandesNatives.claudeDeconnexion();
      setClaude(await commandesNatives.claudeStatut());
    });
  const ouvrirDossier = () => agirAvecToast(async () => commandesNatives.systeme.ouvrirChemin(await commandesNatives.dossier(null)));
  return (
    <>
      <Carte titre="L'IA de Vestrio" actions={<Badge ton={connecte ? "vert" : "orange"}>{connecte ? "Connectée" : "Pas connectée"}</Badge>}>
        {connecte ? (
          <div className={styles.ligne}>
            <div className={styles.ligneTextes}>
              <strong>{claude?.compte || "Compte connecté"}</strong>
              <span>La création de posts est activée sur cet ordinateur.</span>
            </div>
            <Bouton onClick={() => void changerDeCompte()}>Changer de compte</Bouton>
          </div>
        ) : (
          <ConnexionMoteur />
        )}
      </Carte>
      <Carte titre="Cet ordinateur">
        <OutilsImages />
        <div className={styles.ligne}>
          <div className={styles.ligneTextes}>
            <strong>Fichiers sur cet ordinateur</strong>
            <span>Posts en cours, photos envoyées et styles de posts : Documents › Brenmoor.</span>
          </div>
          <Bouton icone="dossier" onClick={() => void ouvrirDossier()}>
            Ouvrir le dossier
          </Bouton>
        </div>
      </Carte>
    </>
  );
}
