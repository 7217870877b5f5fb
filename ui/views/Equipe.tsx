// The team page: who belongs to the firm, with role and access; for admins, join requests,
// invitations, access codes, each member's rights, a temporary password and removal.
import { useMemo, useState } from "react";
import { accepterDemande, refuserDemande, retirerMembre, useDemandesAdhesion, useLignes, type DemandeAdhesion } from "../donnees";
import type { CodeEntreprise, Invitation } from "../donnees/lignes";
import {
  Avatar,
  Badge,
  Bouton,
  Carte,
  confirmer,
  dateCourte,
  ilYa,
  Page,
  Tableau,
  toast,
  useContexte,
  type Colonne,
  type Membre,
} from "../kit";
import { EditeurAcces } from "./equipe/EditeurAcces";
import { annulerInvitation, desactiverCode, enregistrerAcces, motDePasseProvisoire } from "./equipe/ecritures";
import { copier, ModaleInvitation, ModaleMotDePasse, ModaleNouveauCode } from "./equipe/FenetresEquipe";
import {
  codeActif,
  LIBELLES_MODULES,
  lignesPersonnes,
  modulesAccordables,
  nomDe,
  prenom,
  texteAcces,
  triAcces,
  type LignePersonne,
} from "./equipe/regles";
import type { CatalogueModules } from "./partages/modules";
import styles from "./equipe/equipe.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

type Editeur = { type: "membre"; membre: Membre } | { type: "demande"; demande: DemandeAdhesion };

export default function PageEquipe({ catalogue }: { catalogue: CatalogueModules }) {
  const { entreprise, membres, admin, session } = useContexte();
  const e = entreprise?.id;
  const moi = session?.user.id;
  const invitations = useLignes<Invitation>("invitations", e, { ordre: "created_at", cle: admin ? "admin" : "membre" });
  const codes = useLignes<CodeEntreprise>("codes_entreprise", e, { ordre: "created_at", desc: true, cle: admin ? "admin" : "membre" });
  const { demandes, recharger: rechargerDemandes } = useDemandesAdhesion(admin ? e : null);
  const [editeur, setEditeur] = useState<Editeur | null>(null);
  const [fenetre, setFenetre] = useState<"invitation" | "code" | null>(null);
  const [mdp, setMdp] = useState<{ nom: string; mdp: string } | null>(null);
  const accordables = useMemo(() => modulesAccordables(catalogue.actifs(entreprise)), [catalogue, entreprise]);
  const lignes = useMemo(
    () => lignesPersonnes(membres, admin ? invitations.lignes : [], accordables),
    [membres, admin, invitations.lignes, accordables],
  );
  const [ouvertLe] = useState(() => Date.now());
  const actifs = codes.lignes.filter((c) => codeActif(c, ouvertLe));
  if (!e || !entreprise) return null;

  async function refuser(d: DemandeAdhesion) {
    const nom = nomDe(d.profils) || "Sans nom";
    if (!(await confirmer(`Refuser la demande de ${nom} ? Elle pourra en refaire une avec un code.`))) return;
    try {
      await refuserDemande(d);
      toast("Demande refusée");
    } catch (erreur) {
      toast(message(erreur));
    }
  }

  async function retirer(m: Membre) {
    const nom = nomDe(m.profils) || "Sans nom";
    if (
      !(await confirmer(
        `Retirer ${nom} de ${entreprise!.nom} ? Ses accès sont coupés tout de suite ; ce qu'elle a créé reste dans l'entreprise.`,
      ))
    )
      return;
    try {
      await retirerMembre(e!, m.user_id);
      toast(`${nom} ne fait plus partie de l'équipe`);
    } catch (erreur) {
      toast(message(erreur));
    }
  }

  async function provisoire(m: Membre) {
    const nom = nomDe(m.profils) || "Sans nom";
    if (!(await confirmer(`Donner un mot de passe provisoire à ${nom} ? Son mot de passe actuel ne marchera plus.`))) return;
    try {
      const r = await motDePasseProvisoire(e!, m.user_id, nom);
      setMdp({ nom, mdp: r.mdp });
    } catch (erreur) {
      toast(message(erreur));
    }
  }

  async function annuler(i: Invitation) {
    try {
      await annulerInvitation(e!, i.email);
    } catch (erreur) {
      toast(message(erreur));
    } finally {
      await invitations.recharger();
    }
  }

  async function desactiver(c: CodeEntreprise) {
    try {
      await desactiverCode(e!, c.id);
    } catch (erreur) {
      toast(message(erreur));
    } finally {
      await codes.recharger();
    }
  }

  const colonnes: Colonne<LignePersonne>[] = [
    {
      titre: "Nom",
      rendu: (l) => (
        <span className={styles.personne}>
          <Avatar nom={l.nom} couleur={l.membre?.profils?.couleur} taille={28} />
          <span>
            <strong>
              {l.nom}
              {l.membre?.user_id === moi ? " (toi)" : ""}
            </strong>
            <span className="doux">{l.invitation ? `Invité le ${dateCourte(l.invitation.created_at)}, attend sa réponse` : l.email}</span>
          </span>
        </span>
      ),
      tri: (l) => l.nom.toLowerCase(),
      export: (l) => l.nom,
    },
    {
      titre: "Rôle",
      rendu: (l) => (
        <span className={styles.role}>
          {l.role === "attente" ? (
            <Badge ton="orange">En attente</Badge>
          ) : l.role === "admin" ? (
            <Badge ton="accent">Admin</Badge>
          ) : (
            <Badge>Membre</Badge>
          )}
        </span>
      ),
      tri: (l) => l.role,
      export: (l) => l.role,
    },
    {
      titre: "Accès",
      rendu: (l) =>
        l.acces === null ? (
          <Badge ton="vert">Tout</Badge>
        ) : (
          <span title={l.acces && l.acces.length > 3 ? l.acces.map((id) => LIBELLES_MODULES[id] ?? id).join(", ") : undefined}>
            {texteAcces(l.acces)}
          </span>
        ),
      tri: (l) => triAcces(l.acces),
      export: (l) => texteAcces(l.acces),
    },
  ];
  if (admin) {
    colonnes.push({
      titre: "",
      rendu: (l) => {
        if (l.invitation)
          return (
            <Bouton
              taille="petit"
              variante="discret"
              onClick={(ev) => {
                ev.stopPropagation();
                void annuler(l.invitation!);
              }}
            >
              Annuler l'invitation
            </Bouton>
          );
        if (!l.membre || l.membre.user_id === moi) return null;
        const m = l.membre;
        return (
          <span className={styles.actions} onClick={(ev) => ev.stopPropagation()}>
            <Bouton taille="petit" variante="discret" onClick={() => void provisoire(m)}>
              Mot de passe provisoire
            </Bouton>
            <Bouton taille="petit" variante="discret" onClick={() => setEditeur({ type: "membre", membre: m })}>
              Modifier l'accès
            </Bouton>
            <Bouton taille="petit" variante="discret" onClick={() => void retirer(m)}>
              Retirer de l'équipe
            </Bouton>
          </span>
        );
      },
    });
  }

  const editeurMembre = editeur?.type === "membre" ? editeur.membre : null;
  const editeurDemande = editeur?.type === "demande" ? editeur.demande : null;
  const nomEdite = editeurMembre ? nomDe(editeurMembre.profils) : editeurDemande ? nomDe(editeurDemande.profils) : "";
  const generation = catalogue.creation(entreprise);

  return (
    <Page
      titre="Équipe"
      actions={
        admin && (
          <>
            <Bouton icone="mail" onClick={() => setFenetre("invitation")}>
              Inviter par e-mail
            </Bouton>
            <Bouton variante="principal" icone="plus" onClick={() => setFenetre("code")}>
              Créer un code d'accès
            </Bouton>
          </>
        )
      }
    >
      {admin && demandes.length > 0 && (
        <Carte titre={`Demandes pour rejoindre · ${demandes.length}`}>
          <ul className={styles.demandes}>
            {demandes.map((d) => {
              const nom = nomDe(d.profils) || "Sans nom";
              const code = codes.lignes.find((c) => c.id === d.code_id)?.code;
              return (
                <li key={d.id}>
                  <Avatar nom={nom} couleur={d.profils?.couleur} taille={30} />
                  <span className={styles.demandeTextes}>
                    <strong>{nom}</strong>
                    <span className="doux">
                      {d.profils?.email && d.profils.email !== nom ? `${d.profils.email} · ` : ""}
                      {ilYa(d.created_at)}
                      {code ? ` · code ${code}` : ""}
                    </span>
                  </span>
                  <Bouton taille="petit" onClick={() => void refuser(d)}>
                    Refuser
                  </Bouton>
                  <Bouton taille="petit" variante="principal" onClick={() => setEditeur({ type: "demande", demande: d })}>
                    Accepter…
                  </Bouton>
                </li>
              );
            })}
          </ul>
        </Carte>
      )}
      <Tableau
        lignes={lignes}
        colonnes={colonnes}
        cle={(l) => l.cle}
        recherche={(l) => `${l.nom} ${l.email}`}
        unite={["personne", "personnes"]}
        filtres={[
          { id: "admins", nom: "Admins", test: (l) => l.role === "admin" },
          { id: "membres", nom: "Membres", test: (l) => l.role === "membre" },
          { id: "attente", nom: "En attente", test: (l) => l.role === "attente" },
          { id: "limite", nom: "Accès limité", test: (l) => l.role === "membre" && Array.isArray(l.membre?.droits) },
        ]}
        onLigne={
          admin
            ? (l) => {
                if (l.membre && l.membre.user_id !== moi) setEditeur({ type: "membre", membre: l.membre });
              }
            : undefined
        }
        charge
      />
      {admin && (
        <Carte
          titre={`Codes d'accès · ${actifs.length}`}
          actions={
            <Bouton taille="petit" icone="plus" onClick={() => setFenetre("code")}>
              Nouveau code
            </Bouton>
          }
        >
          {actifs.length === 0 ? (
            <div className={styles.vide}>
              <strong>Aucun code actif</strong>
              <span className="doux">
                Un code permet de demander à entrer sans que tu connaisses l'e-mail. Tu acceptes ensuite la demande ici.
              </span>
            </div>
          ) : (
            <ul className={styles.codes}>
              {actifs.map((c) => (
                <li key={c.id}>
                  <strong className={styles.code}>{c.code}</strong>
                  <Badge ton={c.role === "admin" ? "accent" : undefined}>{c.role === "admin" ? "Admin" : "Membre"}</Badge>
                  <span className="doux">
                    {c.utilisations_max === 1 ? "Une seule personne" : `${c.utilisations} utilisation${c.utilisations > 1 ? "s" : ""}`}
                    {" · "}
                    {c.expire_le ? `jusqu'au ${dateCourte(c.expire_le)}` : "sans limite"}
                  </span>
                  <Bouton taille="petit" variante="discret" icone="copier" onClick={() => copier(c.code)}>
                    Copier
                  </Bouton>
                  <Bouton taille="petit" variante="discret" onClick={() => void desactiver(c)}>
                    Désactiver
                  </Bouton>
                </li>
              ))}
            </ul>
          )}
        </Carte>
      )}
      <p className={`doux ${styles.note}`}>
        Pour faire entrer quelqu'un : il télécharge Vestrio, crée son compte et entre un code d'accès. Tu reçois sa demande ici et tu
        choisis ce qu'il voit. Avec une invitation par e-mail, pas de code : il rejoint {entreprise.nom} en créant son compte avec cette
        adresse, ou en acceptant l'invitation s'il a déjà un compte.
      </p>
      {editeurMembre && (
        <EditeurAcces
          titre={`Accès de ${nomEdite || "cette personne"}`}
          nom={nomEdite || "cette personne"}
          roleInitial={editeurMembre.role}
          droitsInitiaux={editeurMembre.droits}
          modules={accordables}
          generation={generation}
          catalogue={catalogue.modules}
          libelle="Enregistrer"
          onValider={async (role, droits) => {
            await enregistrerAcces(e, editeurMembre.user_id, role, droits);
            toast(`Accès de ${nomEdite || "cette personne"} enregistré`);
          }}
          onFermer={() => setEditeur(null)}
        />
      )}
      {editeurDemande && (
        <EditeurAcces
          titre={`Ce que ${prenom(nomEdite) || "la personne"} pourra voir`}
          nom={nomEdite || "la personne"}
          roleInitial={editeurDemande.role_demande === "admin" ? "admin" : "membre"}
          droitsInitiaux={null}
          modules={accordables}
          generation={generation}
          catalogue={catalogue.modules}
          libelle="Accepter"
          onValider={async (role, droits) => {
            await accepterDemande(editeurDemande, role, droits);
            await rechargerDemandes();
            toast(`${nomEdite || "La personne"} fait maintenant partie de ${entreprise.nom}`);
          }}
          onFermer={() => setEditeur(null)}
        />
      )}
      {fenetre === "invitation" && (
        <ModaleInvitation
          entrepriseId={e}
          onFermer={() => setFenetre(null)}
          onFini={() => {
            setFenetre(null);
            void invitations.recharger();
          }}
        />
      )}
      {fenetre === "code" && <ModaleNouveauCode entrepriseId={e} onFermer={() => setFenetre(null)} onFini={() => void codes.recharger()} />}
      {mdp && <ModaleMotDePasse nom={mdp.nom} mdp={mdp.mdp} onFermer={() => setMdp(null)} />}
    </Page>
  );
}
