// The firm choice: open one of the user's firms, answer an invitation, create a firm, or ask to join
// one with an access code.
import { useEffect, useReducer, useState } from "react";
import { accepterInvitation, annulerDemande, refuserInvitation, type InvitationRecue } from "../donnees";
import { agirAvecToast, Avatar, Bouton, confirmer, toast, useAction, type Entreprise, type Profil } from "../kit";
import { VueChoix } from "./ChoixEntrepriseListe";
import { VueCreer } from "./ChoixEntrepriseCreer";
import { VueDemande } from "./ChoixEntrepriseDemande";
import { VueRejoindre } from "./ChoixEntrepriseRejoindre";
import type { Vue } from "./ChoixEntrepriseRetour";
import { demandesVues, marquerDemandeVue, retenirNomDemande, useMesDemandes, type Demande } from "./demandes";
import { LogoAppli } from "./identite";
import { useMesInvitations } from "./invitations";
import styles from "./ChoixEntreprise.module.css";

export interface ProprietesChoix {
  profil: Profil | null;
  entreprises: Entreprise[];
  onChoisir: (e: Entreprise) => void;
  recharger: () => Promise<Entreprise[]>;
  onDeconnexion: () => void;
  onRevoir: () => void;
}

export function ChoixEntreprise({ profil, entreprises, onChoisir, recharger, onDeconnexion, onRevoir }: ProprietesChoix) {
  const { liste, lire } = useMesDemandes(profil?.id);
  const { invitations, lireInvitations } = useMesInvitations(profil?.id);
  const { enCours: repondant, agir } = useAction();
  const [vue, setVue] = useState<Vue>("choix");
  const [, redessiner] = useReducer((n: number) => n + 1, 0);
  const [courante, setCourante] = useState<{ id: string; nom: string } | null>(null);

  const vues = demandesVues();
  const enAttente = liste.filter((d) => d.statut === "en_attente");
  const repondues = liste.filter((d) => (d.statut === "acceptee" || d.statut === "refusee") && !(d.id in vues));
  const accepteesIds = repondues
    .filter((d) => d.statut === "acceptee")
    .map((d) => d.id)
    .join(",");

  useEffect(() => {
    if (accepteesIds) void recharger();
  }, [accepteesIds, recharger]);

  const voir = (id: string) => {
    marquerDemandeVue(id);
    redessiner();
  };

  const entrer = async (d: Demande) => {
    voir(d.id);
    const firmes = await recharger();
    const firme = firmes.find((e) => e.id === d.entreprise_id);
    if (firme) onChoisir(firme);
    else await lire();
  };

  const annuler = async (d: Demande) => {
    if (!(await agirAvecToast(() => annulerDemande(d)))) return;
    voir(d.id);
    await lire();
    if (courante?.id === d.id) setVue("choix");
    toast("Demande annulée");
  };

  // One answer at a time; a failed one is shown and the invitations read again.
  const repondre = async (action: () => Promise<void>): Promise<boolean> => {
    const reussi = await agir(action);
    await lireInvitations();
    return reussi;
  };

  const rejoindre = async (i: InvitationRecue) => {
    if (!(await repondre(() => accepterInvitation(i)))) return;
    const nom = i.entreprise_nom || "l'entreprise";
    toast(`Tu fais partie de ${nom}`);
    const firme = (await recharger()).find((e) => e.id === i.entreprise_id);
    if (firme) onChoisir(firme);
  };

  const refuser = async (i: InvitationRecue) => {
    const nom = i.entreprise_nom || "l'entreprise";
    if (!(await confirmer(`Refuser l'invitation de ${nom} ? L'admin pourra t'inviter à nouveau.`))) return;
    if (await repondre(() => refuserInvitation(i))) toast("Invitation refusée");
  };

  const choisir = (e: Entreprise) => {
    repondues.filter((d) => d.statut === "acceptee" && d.entreprise_id === e.id).forEach((d) => marquerDemandeVue(d.id));
    onChoisir(e);
  };

  const nomProfil = profil?.nom || profil?.email || "";
  return (
    <div className={styles.choixEntreprise}>
      <header className={styles.choixTete}>
        <LogoAppli hauteur={30} />
        <span className={styles.choixMoi}>
          <Avatar nom={nomProfil} couleur={profil?.couleur || "#E2263B"} taille={26} />
          <span>{nomProfil}</span>
          <Bouton variante="discret" onClick={onDeconnexion}>
            Se déconnecter
          </Bouton>
        </span>
      </header>
      <main className={styles.choixCentre}>
        {vue === "choix" && (
          <VueChoix
            profil={profil}
            entreprises={entreprises}
            invitations={invitations}
            repondant={repondant}
            onRejoindre={rejoindre}
            onRefuser={refuser}
            repondues={repondues}
            enAttente={enAttente}
            onEntrer={entrer}
            onOublier={(d) => voir(d.id)}
            onAnnuler={annuler}
            onChoisir={choisir}
            onVue={setVue}
          />
        )}
        {vue === "rejoindre" && (
          <VueRejoindre
            onRetour={() => setVue("choix")}
            onDejaMembre={async (nom) => {
              const firmes = await recharger();
              toast(`Tu fais déjà partie de ${nom ?? "cette entreprise"}`);
              setVue("choix");
              const firme = firmes.find((e) => e.nom === nom);
              if (firme) onChoisir(firme);
            }}
            onEnvoyee={(id, nom) => {
              retenirNomDemande(id, nom ?? "");
              setCourante({ id, nom: nom || "l'entreprise" });
              setVue("demande");
              void lire();
            }}
          />
        )}
        {vue === "creer" && (
          <VueCreer entreprises={entreprises} recharger={recharger} onChoisir={onChoisir} onRetour={() => setVue("choix")} />
        )}
        {vue === "demande" && courante && (
          <VueDemande
            courante={courante}
            d={liste.find((d) => d.id === courante.id)}
            autres={enAttente.filter((d) => d.id !== courante.id)}
            onEntrer={entrer}
            onAnnuler={annuler}
            onRetour={(d) => {
              if (d && d.statut !== "en_attente") marquerDemandeVue(d.id);
              setVue("choix");
            }}
          />
        )}
      </main>
      <footer className={styles.choixPied}>
        <Bouton variante="discret" onClick={onRevoir}>
          Revoir la présentation
        </Bouton>
      </footer>
    </div>
  );
}
