// The "Mon compte" tab: the user's profile (saved at once), password and sign-out, leaving the firm,
// and the account's deletion.
import { useState } from "react";
import { quitterEntreprise } from "../../donnees";
import { agirAvecToast, Bouton, Carte, Champ, confirmer, toast, useContexte, type Profil } from "../../kit";
import { ChampTexte } from "./ChampTexte";
import { changerMotDePasse, enregistrerProfil } from "./ecritures";
import { COULEURS_PROFIL, seulAdmin } from "./regles";
import { SupprimerCompte, type ComposantTexteLegal } from "./SupprimerCompte";
import styles from "./reglages.module.css";

const LONGUEUR_MOT_DE_PASSE = 8;

function CarteProfil({ onProfilModifie }: { onProfilModifie: (p: Profil) => void }) {
  const { profil, session } = useContexte();
  const [nom, setNom] = useState(profil?.nom ?? "");
  const [couleur, setCouleur] = useState(profil?.couleur ?? COULEURS_PROFIL[0]);
  const [enregistre, setEnregistre] = useState({ nom: profil?.nom ?? "", couleur: profil?.couleur ?? COULEURS_PROFIL[0] });
  const change = nom !== enregistre.nom || couleur !== enregistre.couleur;
  const enregistrer = async () => {
    const id = profil?.id ?? session?.user.id ?? "";
    await enregistrerProfil(id, { nom, couleur });
    setEnregistre({ nom, couleur });
    onProfilModifie({ ...(profil ?? { email: session?.user.email ?? "" }), id, nom, couleur } as Profil);
    toast("Profil enregistré");
  };
  return (
    <Carte titre="Mon profil">
      <div className={styles.grille}>
        <ChampTexte label="Prénom" valeur={nom} onChange={setNom} />
        <ChampTexte label="E-mail de connexion" valeur={profil?.email ?? session?.user.email ?? ""} lectureSeule />
      </div>
      <Champ label="Ma couleur" aide="Elle te repère dans le planning et les tâches.">
        <span className={styles.couleurs} role="radiogroup" aria-label="Ma couleur">
          {COULEURS_PROFIL.map((c) => (
            <button
              key={c}
              type="button"
              role="radio"
              aria-checked={c === couleur}
              aria-label={c}
              className={c === couleur ? `${styles.pastille} ${styles.choisie}` : styles.pastille}
              style={{ background: c }}
              onClick={() => setCouleur(c)}
            />
          ))}
        </span>
      </Champ>
      <div className={styles.pied}>
        <Bouton variante="principal" disabled={!change} onClick={() => void enregistrer()}>
          Enregistrer
        </Bouton>
      </div>
    </Carte>
  );
}

function CarteConnexion() {
  const { profil, session, deconnexion } = useContexte();
  const [ouvert, setOuvert] = useState(false);
  const [mdp, setMdp] = useState("");
  const valider = async () => {
    if (!(await agirAvecToast(() => changerMotDePasse(mdp), "Mot de passe changé"))) return;
    setOuvert(false);
    setMdp("");
  };
  return (
    <Carte titre="Connexion">
      <div className={styles.ligne}>
        <div className={styles.ligneTextes}>
          <strong>Mot de passe</strong>
          <span>8 caractères minimum.</span>
        </div>
        {!ouvert && <Bouton onClick={() => setOuvert(true)}>Changer de mot de passe</Bouton>}
      </div>
      {ouvert && (
        <div className={styles.ligne}>
          <ChampTexte label="Nouveau mot de passe" type="password" valeur={mdp} onChange={setMdp} />
          <Bouton
            onClick={() => {
              setOuvert(false);
              setMdp("");
            }}
          >
            Annuler
          </Bouton>
          <Bouton variante="principal" disabled={mdp.length < LONGUEUR_MOT_DE_PASSE} onClick={() => void valider()}>
            Valider
          </Bouton>
        </div>
      )}
      <div className={styles.ligne}>
        <div className={styles.ligneTextes}>
          <strong>Se déconnecter</strong>
          <span>{`Connecté avec ${profil?.email ?? session?.user.email ?? ""}`}</span>
        </div>
        <Bouton onClick={() => void deconnexion()}>Se déconnecter</Bouton>
      </div>
    </Carte>
  );
}

function CarteEquipe() {
  const { entreprise, membres, session, admin, rechargerEntreprises, changerEntreprise } = useContexte();
  if (!entreprise) return null;
  const dernierAdmin = admin && seulAdmin(membres, session?.user.id);
  const quitter = async () => {
    if (dernierAdmin) {
      toast("Nomme un autre admin avant de partir (Équipe › Modifier l'accès).");
      return;
    }
    if (
      !(await confirmer(
        `Quitter ${entreprise.nom} ? Tu n'auras plus accès à ses données. Pour revenir, il faudra refaire une demande avec un code.`,
      ))
    )
      return;
    if (!(await agirAvecToast(() => quitterEntreprise(entreprise.id), `Tu as quitté ${entreprise.nom}`))) return;
    await rechargerEntreprises();
    changerEntreprise();
  };
  return (
    <Carte titre="Équipe">
      <div className={styles.ligne}>
        <div className={styles.ligneTextes}>
          <strong>{`Quitter ${entreprise.nom}`}</strong>
          <span>
            {dernierAdmin
              ? "Tu es le seul admin : nomme d'abord quelqu'un d'autre admin dans Équipe."
              : "Tu n'y auras plus accès. Pour revenir, il faudra une nouvelle demande."}
          </span>
        </div>
        <Bouton variante="danger" onClick={() => void quitter()}>{`Quitter ${entreprise.nom}`}</Bouton>
      </div>
    </Carte>
  );
}

export function OngletCompte({ onProfilModifie, TexteLegal }: { onProfilModifie: (p: Profil) => void; TexteLegal: ComposantTexteLegal }) {
  const [suppression, setSuppression] = useState(false);
  return (
    <>
      <CarteProfil onProfilModifie={onProfilModifie} />
      <CarteConnexion />
      <CarteEquipe />
      <Carte titre="Supprimer mon compte">
        <div className={styles.ligne}>
          <div className={styles.ligneTextes}>
            <strong>Supprimer mon compte pour de bon</strong>
            <span>Ton compte est effacé, ainsi que les entreprises dont tu es le seul membre.</span>
          </div>
          <Bouton variante="danger" onClick={() => setSuppression(true)}>
            Supprimer mon compte
          </Bouton>
        </div>
      </Carte>
      {suppression && <SupprimerCompte TexteLegal={TexteLegal} onFermer={() => setSuppression(false)} />}
    </>
  );
}
