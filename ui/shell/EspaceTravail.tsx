// The open firm's screen: for now its name and the apps the member may open.
import { Vide, type Contexte, type Entreprise, type Profil } from "../kit";
import { applisVisibles } from "./catalogue";
import { droitsDuMembre, fixerDroits } from "./modules";

export interface ProprietesEspace {
  ctx: Contexte;
  onEntrepriseModifiee: (e: Entreprise) => void;
  onProfilModifie: (p: Profil) => void;
}

export function EspaceTravail({ ctx }: ProprietesEspace) {
  fixerDroits(droitsDuMembre(ctx.membres, ctx.session?.user.id));
  const applis = applisVisibles(ctx.entreprise);
  return (
    <div className="espace-travail">
      <Vide icone="accueil" titre={ctx.entreprise?.nom} />
      <nav aria-label="Applications" className="espace-applis">
        {applis.map((a) => <span key={a.id} data-appli={a.id}>{a.nom}</span>)}
      </nav>
    </div>
  );
}
